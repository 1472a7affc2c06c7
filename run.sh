#!/usr/bin/env bash
# Sets up this machine if needed, builds, and opens FILE (a sample data set when none is given)
# in the desktop program. Without a display it does the same work headless: it describes and
# tests FILE and writes the two Word reports into a folder it names.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
FILE="${1:-$ROOT/examples/sample.csv}"
if [ ! -f "$FILE" ]; then
  echo "run.sh: no file at $FILE" >&2
  exit 1
fi
"$ROOT/scripts/setup.sh" --target morvane morvane-cli
BIN="${MORVANE_BUILD_DIR:-$ROOT/build}/bin"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN/morvane" "$FILE"
fi

stem="$(basename "$FILE")"
stem="${stem%.*}"
OUT="${MORVANE_REPORT_DIR:-$PWD/morvane-reports/$stem}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
echo "No display found, so no window: describing and testing $FILE headless; the reports go to $OUT"
"$BIN/morvane-cli" describe "$FILE" --export "$OUT/descriptives.docx" > "$OUT/descriptives.json"
"$BIN/morvane-cli" quick "$FILE" --export "$OUT" > "$OUT/quick_statistics.json"
echo "Wrote $OUT/descriptives.docx and the quick statistics in $OUT/stats_part_*.docx"
