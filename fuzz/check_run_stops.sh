#!/usr/bin/env bash
# fuzz/run must end a campaign at the first UndefinedBehaviorSanitizer
# report: `fuzz/run selfcheck` runs a target whose every non-empty input
# overflows a signed integer. BUILD_DIR keeps the clang build between runs.
# Usage: check_run_stops.sh BUILD_DIR
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR=$1
rm -rf "$BUILD_DIR/corpus/selfcheck" "$BUILD_DIR/findings/selfcheck"
output=$(VORNIDAX_FUZZ_BUILD_DIR="$BUILD_DIR" "$ROOT/fuzz/run" selfcheck 20 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "fuzz/run went on after undefined behaviour (exit status 0)" >&2
  echo "$output" | tail -20 >&2
  exit 1
fi
if ! grep -q "runtime error: signed integer overflow" <<<"$output"; then
  echo "fuzz/run stopped (status $status) without the UndefinedBehaviorSanitizer report" >&2
  echo "$output" | tail -20 >&2
  exit 1
fi
if [ -z "$(ls -A "$BUILD_DIR/findings/selfcheck" 2>/dev/null)" ]; then
  echo "fuzz/run kept no finding for the report" >&2
  exit 1
fi
echo "fuzz/run stopped at the report (status $status) and kept the input"
