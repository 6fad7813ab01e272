#!/usr/bin/env bash
# The installed man pages render without a warning from man and groff, and
# vornidax-cli.1 documents every command and option the program's help
# names, and every exit status.
# usage: man_test.sh BUILD
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PREFIX="$(install_into_work)"

render() {  # PAGE: the page as text; man's and groff's warnings fail the test
  local warnings="$WORK/warnings"
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>"$warnings" >"$WORK/page.out" ||
    fail "man cannot render $1"
  [ ! -s "$warnings" ] || fail "$1: $(cat "$warnings")"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$1" 2>/dev/null
}

viewer=$(render "$PREFIX/share/man/man1/vornidax.1.gz")
cli=$(render "$PREFIX/share/man/man1/vornidax-cli.1.gz")
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
  grep -qx "$section" <<<"$viewer" || fail "vornidax.1 has no $section section"
  grep -qx "$section" <<<"$cli" || fail "vornidax-cli.1 has no $section section"
done
grep -q -- '--version' <<<"$viewer" || fail "vornidax.1 does not name --version"

CLI="$PREFIX/bin/vornidax-cli"
commands=$("$CLI" --help | sed -n 's/^  vornidax-cli \([a-z]\+\).*/\1/p')
[ -n "$commands" ] || fail "no commands in vornidax-cli --help"
for command in $commands; do
  # The command's own subsection, up to the next one.
  text=$(awk -v c="$command" '$0 ~ "^   " c "( |$)" {on = 1; next} /^   [a-z]/ {on = 0} /^[A-Z]/ {on = 0} on' <<<"$cli")
  [ -n "$text" ] || fail "vornidax-cli.1 has no subsection for $command"
  for option in $("$CLI" "$command" --help | grep -o -- '--[a-z-]\+' | sort -u); do
    [ "$option" = --help ] && continue
    grep -q -- "$option" <<<"$text" || fail "vornidax-cli.1 does not document $command $option"
  done
done
for status in 0 1 2; do
  grep -Eq "^ +$status +[A-Z]" <<<"$cli" || fail "vornidax-cli.1 does not document exit status $status"
done
echo "man pages render and document every command, option and exit status"
