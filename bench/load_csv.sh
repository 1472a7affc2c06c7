#!/usr/bin/env bash
# Whole-process timing and peak memory of `morvane-cli load` on a generated CSV of a million
# rows and on its decimal-comma copy, next to pandas.read_csv on the same file when pandas is
# installed. Runs alternate, so
# a machine that changes speed meanwhile slows both alike.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
DATA="${TMPDIR:-/tmp}/morvane_bench_1m.csv"
RUNS="${RUNS:-5}"
[ -f "$DATA" ] || python3 "$ROOT/bench/make_wide_csv.py" "$DATA"
echo "file: $DATA ($(du -m "$DATA" | cut -f1) MB)"
PANDAS=""
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then PANDAS=/usr/bin/python3; fi
# The same table as Excel writes it in most of Europe: semicolons, decimal commas. It should load
# within 1.3 times the plain file's time.
COMMA="${DATA%.csv}_decimal_comma.csv"
[ -f "$COMMA" ] || sed 's/,/;/g; s/\./,/g' "$DATA" > "$COMMA"
for run in $(seq "$RUNS"); do
  /usr/bin/time -f "morvane-cli load: %e s, peak %M KB" "$CLI" load "$DATA" >/dev/null
  /usr/bin/time -f "morvane-cli load, decimal commas: %e s, peak %M KB" "$CLI" load "$COMMA" >/dev/null
  if [ -n "$PANDAS" ]; then
    "$PANDAS" -c "
import time, pandas
t = time.perf_counter(); pandas.read_csv('$DATA'); print(f'pandas.read_csv alone: {time.perf_counter() - t:.3f} s')"
  fi
done
