#!/usr/bin/env bash
# The desktop program on the 6,504 x 2,829 survey table, offscreen: first and last
# descriptives, the longest event-loop stall while the worker runs, and peak memory.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/bench_main_window_survey"
SURVEY="${TMPDIR:-/tmp}/morvane_bench_survey.csv"
[ -f "$SURVEY" ] || python3 "$ROOT/bench/make_survey_table.py" "$SURVEY"
for run in 1 2 3; do
  QT_QPA_PLATFORM=offscreen "$BIN" "$SURVEY"
done
