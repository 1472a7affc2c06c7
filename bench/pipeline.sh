#!/usr/bin/env bash
# Whole-pipeline timing: load, describe and quick statistics of a generated 10,000 x 30 table
# (figures built, not rendered), each as one morvane-cli process.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
DATA="${TMPDIR:-/tmp}/morvane_bench_mixed.csv"
[ -f "$DATA" ] || python3 "$ROOT/bench/make_mixed_table.py" "$DATA"
for command in load describe quick; do
  for run in 1 2 3; do
    /usr/bin/time -f "$command: %e s, peak %M KB" "$CLI" "$command" "$DATA" >/dev/null
  done
done
