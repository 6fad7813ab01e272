#!/usr/bin/env bash
# cmake --install into a DESTDIR: exactly the expected files; the desktop
# entry and the AppStream metadata validate; the icons have the sizes their
# folders name; both programs print the version the metadata's newest
# release names, without a display; the sample effects load from their new
# place; the bash completion knows every command and option the program has.
# usage: install_test.sh BUILD
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PREFIX="$(install_into_work)"

diff <(expected_files) <(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed files differ from tests/packaging/expected_files.txt (< expected, > installed)"
[ -x "$PREFIX/bin/vornidax" ] && [ -x "$PREFIX/bin/vornidax-cli" ] || fail "the programs are not executable"

desktop-file-validate "$PREFIX/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=vornidax %f' "$PREFIX/share/applications/$APP_ID.desktop" || fail "Exec is not 'vornidax %f'"
grep -qx 'MimeType=application/x-vornidax-effect;' "$PREFIX/share/applications/$APP_ID.desktop" ||
  fail "the desktop entry does not name the effect type"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$APP_ID.metainfo.xml" || fail "appstreamcli validate"

CLI="$PREFIX/bin/vornidax-cli"
for icon in "$PREFIX"/share/icons/hicolor/*x*/*/*.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")  # 48x48
  read -r width height < <("$CLI" texture "$icon" | awk '/^Width:/ {w = $2} /^Height:/ {h = $2} END {print w, h}')
  [ "${width}x${height}" = "$size" ] || fail "$icon is ${width}x${height}"
done

release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$PREFIX/share/metainfo/$APP_ID.metainfo.xml" | head -1)
for program in vornidax vornidax-cli; do
  printed=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PREFIX/bin/$program" --version) || fail "$program --version failed"
  [ "$printed" = "$program $release" ] || fail "$program --version printed '$printed', the newest release is $release"
done

for effect in "$PREFIX"/share/vornidax/examples/*.vpe; do
  info=$("$CLI" info "$effect") || fail "$effect does not load"
  if grep -q '^warning' <<<"$info"; then fail "$effect: $(grep '^warning' <<<"$info")"; fi
done

# The completion against the program's own help.
complete_words() {  # WORD...: what completing the last word offers
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vornidax_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$PREFIX/share/bash-completion/completions/vornidax-cli" "$@"
}
commands=$("$CLI" --help | sed -n 's/^  vornidax-cli \([a-z]\+\).*/\1/p')
[ -n "$commands" ] || fail "no commands in vornidax-cli --help"
offered=$(complete_words vornidax-cli "")
for command in $commands; do
  grep -qx "$command" <<<"$offered" || fail "completion does not offer the command $command"
  options=$("$CLI" "$command" --help | grep -o -- '--[a-z-]\+' | sort -u)
  offered_options=$(complete_words vornidax-cli "$command" --)
  for option in $options; do
    grep -qx -- "$option" <<<"$offered_options" || fail "completion does not offer $command $option"
  done
done
echo "install layout, desktop entry, metadata, icons, versions, examples and completion checked"
