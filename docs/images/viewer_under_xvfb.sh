# Sourced by the picture scripts beside it, with the script's arguments
# ([BUILD_DIR]): without a display the script runs again under a virtual X
# server of 1280x720. start_viewer ARGS... then starts the viewer with a
# settings folder of its own, as $PID, stopped when the script ends.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PROGRAM="${1:-$ROOT/build}/app/vornidax"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
CONFIG="$(mktemp -d)"
PID=""
trap 'rm -rf "$CONFIG"; [ -z "$PID" ] || kill "$PID" 2>/dev/null || true' EXIT

start_viewer() {
  XDG_CONFIG_HOME="$CONFIG" "$PROGRAM" "$@" &
  PID=$!
}
