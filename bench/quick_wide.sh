#!/usr/bin/env bash
# Quick statistics at scale, each run one morvane-cli process measured once: the 6,504 x 2,829
# survey table (4,000,206 pairs; target: within 2 GB of peak memory) and the 30-column
# whole-pipeline table at 10,000 and 100,000 rows (no slower and no more memory than before).
# Tables are written once into $TMPDIR. A run is cut off at 6 GB of address space, so a build
# that keeps every analysis whole fails instead of pressing the machine.
# With BEFORE set to another build directory, that build runs first on each table:
#   BEFORE=/path/to/old/build bench/quick_wide.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
AFTER="${AFTER:-${MORVANE_BUILD_DIR:-$ROOT/build}}"
BEFORE="${BEFORE:-}"
TMP="${TMPDIR:-/tmp}"
SURVEY="$TMP/morvane_bench_survey.csv"
[ -f "$SURVEY" ] || python3 "$ROOT/bench/make_survey_table.py" "$SURVEY"
for rows in 10000 100000; do
  table="$TMP/morvane_bench_mixed_$rows.csv"
  [ -f "$table" ] || python3 "$ROOT/bench/make_mixed_table.py" "$table" "$rows"
done

run() {  # build label table
  local status=0
  ( ulimit -v $((6 * 1024 * 1024)); /usr/bin/time -f "$2: %e s, peak %M KB" "$1/bin/morvane-cli" quick "$3" >/dev/null ) \
    2>&1 | grep -v '^{"error"' || status=$?
  return "$status"
}
for table in "$TMP/morvane_bench_mixed_10000.csv" "$TMP/morvane_bench_mixed_100000.csv" "$SURVEY"; do
  name="$(basename "$table" .csv)"
  [ -n "$BEFORE" ] && { run "$BEFORE" "before $name" "$table" || echo "before $name: failed (out of memory?)"; }
  run "$AFTER" "after $name" "$table" || echo "after $name: failed"
done
