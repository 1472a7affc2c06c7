#!/usr/bin/env bash
# Builds the Debian package of Morvane into dist/ from the Release build, and checks it as a
# distribution would (lintian, desktop-file-validate, appstreamcli).
#
#   ./package.sh           build and check the package
#   ./package.sh --try     also unpack it into a scratch root and run the installed programs
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${MORVANE_BUILD_DIR:-$ROOT/build}"
DIST="$ROOT/dist"

# shellcheck source=scripts/packages.sh
. "$ROOT/scripts/packages.sh"
ensure_packages dpkg-dev file binutils lintian desktop-file-utils appstream

"$ROOT/scripts/setup.sh" --target morvane morvane-cli morvane_packaging_files
rm -rf "$DIST" && mkdir -p "$DIST"
(cd "$BUILD_DIR" && cpack -G DEB -B "$DIST" >/dev/null)
rm -rf "$DIST/_CPack_Packages"
deb="$(ls "$DIST"/morvane_*.deb)"
echo "Built $deb"

desktop-file-validate "$ROOT"/packaging/*.desktop
appstreamcli validate --no-net "$ROOT"/packaging/*.metainfo.xml >/dev/null
lintian --fail-on error --suppress-tags-from-file "$ROOT/packaging/lintian-overrides" "$deb"
echo "The package passes lintian, desktop-file-validate and appstreamcli."

[ "${1:-}" = "--try" ] || exit 0

# The installed programs, unpacked into a scratch root, with a home of their own.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
mkdir -p "$scratch/home"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
  XDG_STATE_HOME="$scratch/home/.local/state" XDG_DATA_HOME="$scratch/home/.local/share"
bin="$scratch/root/usr/bin"
"$bin/morvane-cli" --version
"$bin/morvane-cli" describe "$ROOT/examples/sample.csv" > "$scratch/describe.json"
"$bin/morvane-cli" quick "$ROOT/examples/sample.csv" > "$scratch/quick.json"
QT_QPA_PLATFORM=offscreen "$bin/morvane" --version
# The desktop program must still be running after its splash (a missing resource ends it).
QT_QPA_PLATFORM=offscreen "$bin/morvane" "$ROOT/examples/sample.csv" > "$scratch/morvane.out" 2>&1 &
pid=$!
sleep 6
if ! kill -0 "$pid" 2>/dev/null; then
  echo "The installed morvane ended at start:" >&2
  cat "$scratch/morvane.out" >&2
  exit 1
fi
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "The installed morvane-cli and morvane run from $scratch/root."
