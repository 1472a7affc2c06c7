#!/usr/bin/env bash
# Two builds of morvane-cli timed against each other on the generated 30-column tables: every
# step (load, describe, quick) of every size runs once per build in turn, round after round,
# so a machine that changes speed meanwhile slows both alike. Prints the median time and peak
# memory of each build per size and step.
#   BEFORE=/path/to/old/build AFTER=build RUNS=3 SIZES="10000 100000 1000000" bench/compare_large.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BEFORE="${BEFORE:?the build directory to compare against}"
AFTER="${AFTER:-$ROOT/build}"
TMP="${TMPDIR:-/tmp}"
RUNS="${RUNS:-3}"
SIZES="${SIZES:-10000 100000 1000000}"
STEPS="${STEPS:-load describe quick}"
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT

table() { echo "$TMP/morvane_bench_mixed_$1.csv"; }
for rows in $SIZES; do
  [ -f "$(table "$rows")" ] || python3 "$ROOT/bench/make_mixed_table.py" "$(table "$rows")" "$rows"
done

for run in $(seq "$RUNS"); do
  for rows in $SIZES; do
    for step in $STEPS; do
      for build in before after; do
        dir=$BEFORE; [ "$build" = after ] && dir=$AFTER
        /usr/bin/time -f "$build $rows $step %e %M" -a -o "$LOG" "$dir/bin/morvane-cli" "$step" "$(table "$rows")" >/dev/null
        tail -n 1 "$LOG" | awk '{printf "%s: %s rows %s: %s s, peak %d MB\n", $1, $2, $3, $4, $5 / 1024}'
      done
    done
  done
done

median() { sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "medians over $RUNS runs (before -> after):"
for rows in $SIZES; do
  mb=$(( $(stat -c %s "$(table "$rows")") / 1048576 ))
  for step in $STEPS; do
    line="$rows rows $step:"
    for build in before after; do
      seconds=$(grep "^$build $rows $step " "$LOG" | cut -d' ' -f4 | median)
      kb=$(grep "^$build $rows $step " "$LOG" | cut -d' ' -f5 | median)
      line="$line $(awk -v t="$seconds" -v kb="$kb" -v mb="$mb" 'BEGIN { printf "%.2f s, %d MB (%.1fx file)", t, kb / 1024, kb / 1024 / (mb ? mb : 1) }')"
      [ "$build" = before ] && line="$line ->"
    done
    echo "$line"
  done
done
