#!/usr/bin/env bash
# Whole-pipeline timing and peak memory at scale, each step as one morvane-cli process: load,
# describe and quick statistics of the generated 30-column table at 10,000, 100,000 and
# 1,000,000 rows (tables written once into $TMPDIR, never into the repository). Sizes, steps
# and builds alternate within each round, so a machine that changes speed meanwhile slows all
# alike; the medians over the rounds are printed at the end with the file sizes.
#   RUNS=3 SIZES="10000 100000 1000000" STEPS="load describe quick" bench/pipeline_large.sh
# With BEFORE set to another build directory, that build runs beside this one (AFTER, by
# default build/) and each median line reads "before -> after":
#   BEFORE=/path/to/old/build bench/pipeline_large.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
AFTER="${AFTER:-${MORVANE_BUILD_DIR:-$ROOT/build}}"
BEFORE="${BEFORE:-}"
TMP="${TMPDIR:-/tmp}"
RUNS="${RUNS:-3}"
SIZES="${SIZES:-10000 100000 1000000}"
STEPS="${STEPS:-load describe quick}"
BUILDS="after"
[ -n "$BEFORE" ] && BUILDS="before after"
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT

table() { echo "$TMP/morvane_bench_mixed_$1.csv"; }
build_dir() { if [ "$1" = before ]; then echo "$BEFORE"; else echo "$AFTER"; fi; }
for rows in $SIZES; do
  [ -f "$(table "$rows")" ] || python3 "$ROOT/bench/make_mixed_table.py" "$(table "$rows")" "$rows"
done

for run in $(seq "$RUNS"); do
  for rows in $SIZES; do
    for step in $STEPS; do
      for build in $BUILDS; do
        /usr/bin/time -f "$build $rows $step %e %M" -a -o "$LOG" "$(build_dir "$build")/bin/morvane-cli" "$step" \
          "$(table "$rows")" >/dev/null
        tail -n 1 "$LOG" | awk '{printf "%s: %s rows %s: %s s, peak %d MB\n", $1, $2, $3, $4, $5 / 1024}'
      done
    done
  done
done

median() { sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "medians over $RUNS runs${BEFORE:+ (before -> after)}:"
for rows in $SIZES; do
  mb=$(( $(stat -c %s "$(table "$rows")") / 1048576 ))
  for step in $STEPS; do
    line="$rows rows $step:"
    for build in $BUILDS; do
      seconds=$(grep "^$build $rows $step " "$LOG" | cut -d' ' -f4 | median)
      kb=$(grep "^$build $rows $step " "$LOG" | cut -d' ' -f5 | median)
      line="$line $(awk -v t="$seconds" -v kb="$kb" -v mb="$mb" 'BEGIN { printf "%.2f s, %d MB (%.1fx file)", t, kb / 1024, kb / 1024 / (mb ? mb : 1) }')"
      [ "$build" = before ] && line="$line ->"
    done
    echo "$line"
  done
done
