#!/usr/bin/env bash
# Takes the README's picture of the Configure dialog (docs/images/configure.png)
# under a virtual X server of 1280x720: the viewer starts on the new-document
# effect, Space opens the dialog, ImageMagick's import captures it.
# usage: docs/images/take_configure_picture.sh [BUILD_DIR]   (run under xvfb-run)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/viewer_under_xvfb.sh"
start_viewer
xdotool search --sync --onlyvisible --name "^Untitled - Vornidax$" windowfocus --sync key space
WINDOW="$(xdotool search --sync --onlyvisible --name "^Configure Particle Effect$" | head -1)"
sleep 1  # let GTK finish drawing
import -window "$WINDOW" "$ROOT/docs/images/configure.png"
