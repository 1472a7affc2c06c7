#!/usr/bin/env bash
# Sets up this machine if needed, builds, and opens FILE (a sample data set when none is given).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh"
FILE="${1:-$ROOT/examples/sample.csv}"
exec "${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli" load "$FILE"
