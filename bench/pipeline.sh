#!/usr/bin/env bash
# Whole-pipeline timing, each step as one morvane-cli process:
# - load, describe and quick statistics of a generated 10,000 x 30 table, figures built but
#   not rendered, then quick statistics with every figure rendered to PNG, and with its Word
#   reports written (300 results, three documents);
# - load and describe of a 6,504 x 2,829 survey table.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
TMP="${TMPDIR:-/tmp}"
MIXED="$TMP/morvane_bench_mixed.csv"
SURVEY="$TMP/morvane_bench_survey.csv"
[ -f "$MIXED" ] || python3 "$ROOT/bench/make_mixed_table.py" "$MIXED"
[ -f "$SURVEY" ] || python3 "$ROOT/bench/make_survey_table.py" "$SURVEY"
timed() { /usr/bin/time -f "$1: %e s, peak %M KB" "${@:2}" >/dev/null; }
for run in 1 2 3; do
  timed "mixed load" "$CLI" load "$MIXED"
  timed "mixed describe" "$CLI" describe "$MIXED"
  timed "mixed quick" "$CLI" quick "$MIXED"
  rm -rf "$TMP/morvane_bench_figures"
  timed "mixed quick with PNGs" "$CLI" quick "$MIXED" --figures "$TMP/morvane_bench_figures"
  rm -rf "$TMP/morvane_bench_reports"
  timed "mixed quick with Word reports" "$CLI" quick "$MIXED" --export "$TMP/morvane_bench_reports"
  timed "survey load" "$CLI" load "$SURVEY"
  timed "survey describe" "$CLI" describe "$SURVEY"
done
