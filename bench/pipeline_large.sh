#!/usr/bin/env bash
# Whole-pipeline timing and peak memory at scale, each step as one morvane-cli process: load,
# describe and quick statistics of the generated 30-column table at 10,000, 100,000 and
# 1,000,000 rows (tables written once into $TMPDIR, never into the repository). The sizes
# alternate within each round, so a machine that changes speed meanwhile slows all alike;
# the medians over the rounds are printed at the end with the file sizes.
#   RUNS=3 SIZES="10000 100000 1000000" STEPS="load describe quick" bench/pipeline_large.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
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
      /usr/bin/time -f "$rows $step %e %M" -a -o "$LOG" "$CLI" "$step" "$(table "$rows")" >/dev/null
      tail -n 1 "$LOG" | awk '{printf "%s rows %s: %s s, peak %d MB\n", $1, $2, $3, $4 / 1024}'
    done
  done
done

median() { sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "medians over $RUNS runs:"
for rows in $SIZES; do
  mb=$(( $(stat -c %s "$(table "$rows")") / 1048576 ))
  for step in $STEPS; do
    seconds=$(grep "^$rows $step " "$LOG" | cut -d' ' -f3 | median)
    kb=$(grep "^$rows $step " "$LOG" | cut -d' ' -f4 | median)
    awk -v r="$rows" -v s="$step" -v t="$seconds" -v kb="$kb" -v mb="$mb" 'BEGIN {
      printf "%s rows %s: %.2f s, peak %d MB (file %d MB, %.1fx)\n", r, s, t, kb / 1024, mb, kb / 1024 / (mb ? mb : 1) }'
  done
done
