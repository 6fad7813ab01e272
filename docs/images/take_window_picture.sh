#!/usr/bin/env bash
# Takes the picture of the main window that the AppStream metadata names as
# its screenshot (docs/images/window.png) under a virtual X server of
# 1280x720: the viewer opens examples/fire.vpe, Enter starts the animation,
# and after three seconds ImageMagick's import captures the window.
# usage: docs/images/take_window_picture.sh [BUILD_DIR]   (run under xvfb-run)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/viewer_under_xvfb.sh"
start_viewer "$ROOT/examples/fire.vpe"
WINDOW="$(xdotool search --sync --onlyvisible --name "^fire.vpe - Vornidax$" | head -1)"
xdotool windowfocus --sync "$WINDOW" key Return
sleep 3
import -window "$WINDOW" "$ROOT/docs/images/window.png"
