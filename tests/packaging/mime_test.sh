#!/usr/bin/env bash
# The installed MIME package and desktop entry in a temporary
# XDG_DATA_HOME, read through shared-mime-info by GIO: a *.vpe file is an
# effect by its name, a file without an extension by its first bytes (PFXA),
# other text stays text, and the program is the type's default application.
# usage: mime_test.sh BUILD
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PREFIX="$(install_into_work)"

# The entry's TryExec needs the program on the PATH; the user's own choices
# (mimeapps.list) stay out of it.
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" GIO_USE_VFS=local PATH="$PREFIX/bin:$PATH"
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications"
cp "$PREFIX/share/mime/packages/$APP_ID.xml" "$XDG_DATA_HOME/mime/packages/"
cp "$PREFIX/share/applications/$APP_ID.desktop" "$XDG_DATA_HOME/applications/"
# What Debian's triggers run when the package is installed.
update-mime-database "$XDG_DATA_HOME/mime"
update-desktop-database "$XDG_DATA_HOME/applications"

content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

files="$WORK/files"
mkdir -p "$files"
printf 'not an effect at all\n' >"$files/named.vpe"
cp "$PREFIX/share/vornidax/examples/fire.vpe" "$files/fire.vpe"
cp "$PREFIX/share/vornidax/examples/fire.vpe" "$files/no-extension"
printf 'PFXA\r\nNumParticles: 10\r\n' >"$files/short"
printf 'just some words\n' >"$files/words"
while read -r file expected; do
  actual=$(content_type "$files/$file")
  [ "$actual" = "$expected" ] || fail "$file is '$actual', not $expected"
done <<EOT
named.vpe application/x-vornidax-effect
fire.vpe application/x-vornidax-effect
no-extension application/x-vornidax-effect
short application/x-vornidax-effect
words text/plain
EOT

# Read whole before matching: grep -q would stop reading early, and gio's
# write into the closed pipe would fail the pipeline.
handlers=$(gio mime application/x-vornidax-effect)
grep -q "^Default application .*: $APP_ID.desktop$" <<<"$handlers" ||
  fail "GIO does not name $APP_ID.desktop for the effect type: $handlers"
grep -q '<comment>' "$XDG_DATA_HOME/mime/application/x-vornidax-effect.xml" || fail "the type has no comment"
echo "the effect type resolves by name and by content"
