#!/usr/bin/env bash
# The render command end to end: deterministic frames, file names, exit codes.
# usage: render_command_test.sh VORNIDAX_CLI EXAMPLES_DIR
set -u
cli="$1"
examples="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

expect_status() {  # expected-status description command...
  local expected="$1" what="$2"
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(head -c 300 "$work/err"))"
}

# Same effect, same options: the same bytes; frames numbered from 0001.
expect_status 0 "first run" "$cli" render "$examples/fountain.vpe" --out "$work/a" --frames 3 --size 160x120 --orbit 20,-10
expect_status 0 "second run" "$cli" render "$examples/fountain.vpe" --out "$work/b" --frames 3 --size 160x120 --orbit 20,-10
[ "$(cd "$work/a" && ls)" = "$(printf 'frame0001.png\nframe0002.png\nframe0003.png')" ] || fail "frame names: $(ls "$work/a")"
for f in frame0001.png frame0002.png frame0003.png; do
  cmp -s "$work/a/$f" "$work/b/$f" || fail "$f differs between two runs"
done
head -c 8 "$work/a/frame0001.png" | od -An -c | grep -q 'P   N   G' || fail "frame0001.png is not a PNG"
cmp -s "$work/a/frame0001.png" "$work/a/frame0003.png" && fail "frames 1 and 3 are the same: the effect did not move"

# Options change the picture.
expect_status 0 "no box, other background" "$cli" render "$examples/fountain.vpe" --out "$work/c" --size 160x120 --orbit 20,-10 --no-box --background 000000
cmp -s "$work/a/frame0001.png" "$work/c/frame0001.png" && fail "--no-box/--background changed nothing"

# Bad arguments and unreadable input: exit 2 with a message.
expect_status 2 "no --out" "$cli" render "$examples/fountain.vpe"
expect_status 2 "no effect" "$cli" render --out "$work/d"
expect_status 2 "zero frames" "$cli" render "$examples/fountain.vpe" --out "$work/d" --frames 0
expect_status 2 "bad size" "$cli" render "$examples/fountain.vpe" --out "$work/d" --size 640x
expect_status 2 "huge size" "$cli" render "$examples/fountain.vpe" --out "$work/d" --size 100000x100
expect_status 2 "bad background" "$cli" render "$examples/fountain.vpe" --out "$work/d" --background C0C0C
expect_status 2 "bad orbit" "$cli" render "$examples/fountain.vpe" --out "$work/d" --orbit 10
expect_status 2 "unknown option" "$cli" render "$examples/fountain.vpe" --out "$work/d" --fast
expect_status 2 "missing effect" "$cli" render "$work/missing.vpe" --out "$work/d"
grep -q "cannot load $work/missing.vpe: No such file or directory" "$work/err" ||
  fail "missing effect: the message does not give the file and the reason: '$(cat "$work/err")'"
printf 'not an effect\r\n' >"$work/bad.vpe"
expect_status 2 "not an effect" "$cli" render "$work/bad.vpe" --out "$work/d"

# No GL available (no EGL vendor library): exit 1 with a clear message.
expect_status 1 "no GL" env __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json __EGL_VENDOR_LIBRARY_DIRS=/nonexistent \
  "$cli" render "$examples/fountain.vpe" --out "$work/e"
grep -q "cannot create an offscreen OpenGL context" "$work/err" || fail "no GL: message was '$(cat "$work/err")'"

# An output path that is a file cannot be a directory: exit 1.
touch "$work/file"
expect_status 1 "output is a file" "$cli" render "$examples/fountain.vpe" --out "$work/file"

[ "$failures" -eq 0 ] && echo "render command: all checks passed"
exit $((failures > 0))
