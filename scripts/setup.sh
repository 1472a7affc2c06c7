#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# Quick when everything is in place: it only asks dpkg and looks at the build tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MORVANE_BUILD_DIR:-$ROOT/build}"

# What building and testing need; scripts/fuzz.sh and package.sh add their own tools.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins
  libeigen3-dev libboost-dev libfmt-dev nlohmann-json3-dev
  libzip-dev zlib1g-dev libpugixml-dev libreadstat-dev liblinear-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
)
# shellcheck source=scripts/packages.sh
. "$ROOT/scripts/packages.sh"

install_missing_packages() {
  # Node.js may come from elsewhere with its own npm; Debian's are needed only without one.
  if command -v npm >/dev/null 2>&1; then
    ensure_packages "${PACKAGES[@]}"
  else
    ensure_packages "${PACKAGES[@]}" nodejs npm
  fi
}

# The interactive figure page inlines plotly.js; it is installed, never committed.
PLOTLY_VERSION=2.35.2
install_plotly() {
  local js="$ROOT/third_party/node_modules/plotly.js-dist-min/plotly.min.js"
  [ -f "$js" ] && return
  mkdir -p "$ROOT/third_party"
  (cd "$ROOT/third_party" && npm install --no-audit --no-fund --silent "plotly.js-dist-min@$PLOTLY_VERSION" >/dev/null)
}

build() {
  # Lets ccache reuse objects compiled in another clone of the repository.
  export CCACHE_BASEDIR="$ROOT"
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$BUILD_DIR" "$@"
}

install_missing_packages
install_plotly
build "$@"
