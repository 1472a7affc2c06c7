#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, instrumented for libFuzzer under the address
# and undefined-behaviour sanitizers, in build-fuzz/, and runs each for a while:
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 1800 s; csv text xls xlsx ods rtf statfile project render config update_answer docs_request expression)
#
# Each run starts from the committed corpus (tests/fuzz/corpus/NAME) and keeps what it finds in
# build-fuzz/corpus/NAME; crashes, leaks, timeouts and out-of-memory inputs land in
# build-fuzz/findings/NAME. Once a finding is mended, copy it into tests/fuzz/corpus/NAME so
# CTest keeps replaying it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MORVANE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_PER_TARGET="${1:-1800}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(csv text xls xlsx ods rtf statfile project render config update_answer docs_request expression)

# The fuzzing compiler and its sanitizer runtimes; only fuzzing needs them.
# shellcheck source=scripts/packages.sh
. "$ROOT/scripts/packages.sh"
ensure_packages clang libclang-rt-14-dev cmake ninja-build

export CCACHE_BASEDIR="$ROOT"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_FUZZ=ON -DMORVANE_BENCHMARKS=OFF
fi
cmake --build "$BUILD_DIR" --target "${TARGETS[@]/#/fuzz_}"

for name in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$name"
  findings="$BUILD_DIR/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== $name: $SECONDS_PER_TARGET s"
  # Keep going after a finding: every kind of fault in one run, each saved to $findings.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$BUILD_DIR/bin/fuzz_$name" \
    -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=1024 -max_len=262144 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" "$corpus" "$ROOT/tests/fuzz/corpus/$name" 2>&1 |
    grep --line-buffered -E '^#[0-9]+:|ERROR|INFO: (fuzzed|exiting)' | tail -n 15
done
