#!/usr/bin/env bash
# Whole-process timing and peak memory of `morvane-cli load` on a generated CSV of a million
# rows, next to pandas.read_csv on the same file when pandas is installed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
DATA="${TMPDIR:-/tmp}/morvane_bench_1m.csv"
[ -f "$DATA" ] || python3 "$ROOT/bench/make_wide_csv.py" "$DATA"
echo "file: $DATA ($(du -m "$DATA" | cut -f1) MB)"
for run in 1 2 3 4 5; do
  /usr/bin/time -f "morvane-cli load: %e s, peak %M KB" "$CLI" load "$DATA" >/dev/null
done
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
  for run in 1 2 3; do
    /usr/bin/time -f "pandas.read_csv (whole process): %e s, peak %M KB" /usr/bin/python3 -c "
import time, pandas
t = time.perf_counter(); pandas.read_csv('$DATA'); print(f'pandas.read_csv alone: {time.perf_counter() - t:.3f} s')"
  done
fi
