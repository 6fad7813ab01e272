#!/usr/bin/env bash
# cpack -G DEB: the package holds exactly the expected files under /usr,
# has section graphics, a description and no maintainer scripts, depends on
# the shared libraries the binaries use (dpkg-shlibdeps) by packages that
# exist here, its programs run from the unpacked tree, and lintian finds no
# error in it.
# usage: deb_test.sh BUILD
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
deb=$(ls "$WORK"/package/vornidax_*.deb)

diff <(expected_files | sed 's|^|./usr/|') \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort) ||
  fail "the package's files differ from tests/packaging/expected_files.txt (< expected, > in the package)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vornidax ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no long text"

dpkg-deb -e "$deb" "$WORK/control"
extra=$(ls "$WORK/control" | grep -vx -e control -e md5sums || true)
[ -z "$extra" ] || fail "the package has control files beyond control and md5sums: $extra"

depends=$(field Depends)
for library in libc6 'libstdc\+\+6' 'libwxgtk3\.2' 'libwxgtk-gl3\.2' libpng16-16 'libavcodec[0-9]' libegl1 libglew; do
  grep -Eq "(^|, )$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
for package in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g'); do
  dpkg-query -W "$package" >/dev/null 2>&1 || fail "Depends names $package, which is not installed here"
done

dpkg-deb -x "$deb" "$WORK/unpacked"
version=$("$WORK/unpacked/usr/bin/vornidax-cli" --version) || fail "the packaged vornidax-cli does not run"
[ "$version" = "vornidax-cli $(field Version)" ] || fail "vornidax-cli --version printed '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY "$WORK/unpacked/usr/bin/vornidax" --version >/dev/null ||
  fail "the packaged vornidax does not run"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "package $(basename "$deb") checked; Depends: $depends"
