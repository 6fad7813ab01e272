#!/usr/bin/env bash
# Takes the picture of the main window that the AppStream metadata names as
# its screenshot (docs/images/window.png) under a virtual X server of
# 1280x720: the viewer opens examples/fire.vpe, Enter starts the animation,
# and after three seconds ImageMagick's import captures the window.
# usage: docs/images/take_window_picture.sh [BUILD_DIR]   (run under xvfb-run)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PROGRAM="${1:-$ROOT/build}/app/vornidax"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
CONFIG="$(mktemp -d)"
trap 'rm -rf "$CONFIG"; kill "$PID" 2>/dev/null || true' EXIT
XDG_CONFIG_HOME="$CONFIG" "$PROGRAM" "$ROOT/examples/fire.vpe" &
PID=$!
WINDOW="$(xdotool search --sync --onlyvisible --name "^fire.vpe - Vornidax$" | head -1)"
xdotool windowfocus --sync "$WINDOW" key Return
sleep 3
import -window "$WINDOW" "$ROOT/docs/images/window.png"
