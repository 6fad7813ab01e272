#!/usr/bin/env bash
# Renders the README's picture of each sample effect into docs/images/ with
# the headless render command. usage: examples/render_pictures.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLI="${1:-$ROOT/build}/cli/vornidax-cli"
OUT="$ROOT/docs/images"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
# effect and the frame shown (50 ms of animation per frame)
for entry in fountain:100 fire:60 snow:100 smoke:100 vortex:100 burst:12; do
  name="${entry%%:*}"
  frames="${entry##*:}"
  "$CLI" render "$ROOT/examples/$name.vpe" --out "$WORK/$name" --frames "$frames" \
    --size 400x300 --background 10101A
  cp "$WORK/$name/frame$(printf %04d "$frames").png" "$OUT/$name.png"
done
# The appearance examples as small looping GIFs: effect and the second the
# first frame shows (each effect has settled by then).
for entry in campfire:3 explosion:0 sparkle:2 rain:2 portal:6 fireworks:0.3; do
  name="${entry%%:*}"
  start="${entry##*:}"
  "$CLI" export "$ROOT/examples/$name.vpe" "$OUT/$name.gif" --size 160x120 --frames 40 --start "$start" \
    --background 101018
done
