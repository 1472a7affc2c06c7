#!/usr/bin/env bash
# Time and peak memory of morvane-cli on the large hostile inputs, generated here (too large
# for the test suite): a 200,000-variable SPSS file, a CSV whose second data line holds 26
# million fields, and a figure description of 2.1 million points. Each must be refused within a
# second or two and a few hundred MB (before the limits: 10.5 s and 2.8 GB, 609 MB, 905 MB for
# ten million points).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${MORVANE_BUILD_DIR:-$ROOT/build}/bin/morvane-cli"
DIR="${TMPDIR:-/tmp}/morvane_bench_hostile"
mkdir -p "$DIR"
[ -f "$DIR/wide.sav" ] || python3 "$ROOT/tests/fuzz/corpus/statfile/make_wide_sav.py" 200000 "$DIR/wide.sav"
[ -f "$DIR/long_line.csv" ] || python3 -c "
import sys
with open(sys.argv[1], 'w') as out:
    out.write('a,b\n1,2\n' + ','.join(['1'] * 26_000_000) + '\n')" "$DIR/long_line.csv"
[ -f "$DIR/points.json" ] || python3 -c "
import sys
xs = ','.join(str(i % 1000) for i in range(2_100_000))
with open(sys.argv[1], 'w') as out:
    out.write('{\"data\":[{\"type\":\"scatter\",\"mode\":\"markers\",\"x\":[' + xs + '],\"y\":[' + xs + ']}]}')" "$DIR/points.json"
run() {
  local label="$1"; shift
  /usr/bin/time -f "$label: %e s, peak %M KB" "$CLI" "$@" >/dev/null 2>"$DIR/err.txt" || true
  tail -n 1 "$DIR/err.txt"
}
run "200,000-variable sav, describe" describe "$DIR/wide.sav"
run "26-million-field line, load" load "$DIR/long_line.csv"
run "2.1-million-point figure, render" render "$DIR/points.json" "$DIR/points.png"
