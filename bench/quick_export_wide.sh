#!/usr/bin/env bash
# Peak memory of `morvane-cli quick --export` on a wide table: 500 rows of 300 columns, 44,850
# pairs, every result written into the Word documents (100 to a document). The documents are
# written one at a time, so the peak stays near that of the battery itself, whatever the count
# of results; a build that holds every analysis whole grows with it. Each run is one process
# measured once, cut off at 12 GB of address space. The table is written once into $TMPDIR.
# With BEFORE set to another build directory, that build runs first:
#   BEFORE=/path/to/old/build bench/quick_export_wide.sh [ROWS COLUMNS]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
AFTER="${AFTER:-${MORVANE_BUILD_DIR:-$ROOT/build}}"
BEFORE="${BEFORE:-}"
ROWS="${1:-500}"
COLUMNS="${2:-300}"
TMP="${TMPDIR:-/tmp}"
TABLE="$TMP/morvane_bench_export_${ROWS}x${COLUMNS}.csv"
[ -f "$TABLE" ] || python3 "$ROOT/bench/make_export_table.py" "$TABLE" "$ROWS" "$COLUMNS"
WORK="$(mktemp -d "$TMP/morvane_bench_export.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

run() {  # build label
  local out="$WORK/$2" status=0
  ( ulimit -v $((12 * 1024 * 1024)); /usr/bin/time -f "$2: %e s, peak %M KB" \
      "$1/bin/morvane-cli" quick "$TABLE" --export "$out" >/dev/null ) 2>&1 | grep -v '^{"error"' || status=$?
  echo "$2: $(find "$out" -name 'stats_part_*.docx' 2>/dev/null | wc -l) documents"
  rm -rf "$out"
  return "$status"
}
[ -n "$BEFORE" ] && { run "$BEFORE" before || echo "before: failed (out of memory?)"; }
run "$AFTER" after || echo "after: failed"
