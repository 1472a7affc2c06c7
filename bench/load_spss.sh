#!/usr/bin/env bash
# Whole-process timing of `morvane-cli load` on the loader benchmark's million-row CSV and on
# the same table saved by GNU PSPP as an SPSS system file (bytecode-compressed, as SPSS saves
# by default). Runs alternate, so a machine that changes speed meanwhile slows both alike.
# Needs pspp to write the .sav once.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
CSV="${TMPDIR:-/tmp}/morvane_bench_1m.csv"
SAV="${TMPDIR:-/tmp}/morvane_bench_1m.sav"
RUNS="${RUNS:-5}"
[ -f "$CSV" ] || python3 "$ROOT/bench/make_wide_csv.py" "$CSV"
if [ ! -f "$SAV" ]; then
  syntax="$(mktemp --suffix=.sps)"
  cat >"$syntax" <<SPS
GET DATA /TYPE=TXT /FILE='$CSV' /ARRANGEMENT=DELIMITED /DELIMITERS=',' /FIRSTCASE=2
  /VARIABLES=f1 F10.4 f2 F10.4 f3 F10.4 f4 F10.4 f5 F10.4 f6 F10.4 count F5.0 year F4.0 label A16 city A8.
SAVE OUTFILE='$SAV' /COMPRESSED.
SPS
  pspp "$syntax" >/dev/null
  rm -f "$syntax"
fi
echo "csv: $CSV ($(du -m "$CSV" | cut -f1) MB), sav: $SAV ($(du -m "$SAV" | cut -f1) MB)"
for run in $(seq "$RUNS"); do
  /usr/bin/time -f "csv load: %e s, peak %M KB" "$CLI" load "$CSV" >/dev/null
  /usr/bin/time -f "sav load: %e s, peak %M KB" "$CLI" load "$SAV" >/dev/null
done
