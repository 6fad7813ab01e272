# Shared by the packaging tests: sourced with the build folder as $BUILD.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
APP_ID=io.github.vornidax.Vornidax
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files under the prefix that every install must hold, sorted.
expected_files() { grep -v '^#' "$HERE/expected_files.txt" | LC_ALL=C sort; }

# Installs the build into $WORK/root with the prefix /usr; prints the prefix.
install_into_work() {
  DESTDIR="$WORK/root" cmake --install "$BUILD" --prefix /usr >/dev/null
  echo "$WORK/root/usr"
}
