#!/usr/bin/env bash
# scripts/sanitize.sh asan|tsan: builds and runs tests under a sanitizer, each
# in its own build folder (build-asan/, build-tsan/, or $VORNIDAX_SANITIZE_DIR).
#   asan: every test that needs no display (the viewer is not built), under
#         AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
#   tsan: the simulation tests (two threads) under ThreadSanitizer.
# Leak reports are suppressed only for the GL driver's own allocations
# (.ci/lsan.supp). .ci/run calls this after ./test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODE="${1:-}"
case "$MODE" in
  asan) SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all" ;;
  tsan) SANITIZE="-fsanitize=thread" ;;
  *) echo "usage: scripts/sanitize.sh asan|tsan" >&2; exit 2 ;;
esac
BUILD="${VORNIDAX_SANITIZE_DIR:-$ROOT/build-$MODE}"
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" \
    -DVORNIDAX_BUILD_APP=OFF -DVORNIDAX_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$SANITIZE -fno-omit-frame-pointer" "-DCMAKE_CXX_FLAGS=$SANITIZE -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=$SANITIZE" >&2
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "$MODE" = asan ]; then
  # Tests that ask for more memory than exists expect the allocation to fail,
  # not the sanitizer to stop the program.
  export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
  export LSAN_OPTIONS="suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0"
  # Mesa unloads its driver when the GL context goes; a leak report could then
  # not say which module allocated. Preloading the driver keeps it mapped so
  # that the suppressions can name it (the ASan runtime then does not come
  # first in the library list, which is harmless here).
  LIBDIR="/usr/lib/$(gcc -print-multiarch)"
  for driver in "$LIBDIR/dri/swrast_dri.so" "$LIBDIR/libEGL_mesa.so.0"; do
    if [ -f "$driver" ]; then
      export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$driver"
      ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
    fi
  done
  cmake --build "$BUILD" -j "$(nproc)" >&2
  cd "$BUILD"
  ctest --output-on-failure -j "$(nproc)" -LE gui
else
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  cmake --build "$BUILD" -j "$(nproc)" --target sim_tests >&2
  # Two shards side by side: the tests are slow under TSan, and one process
  # runs them one after the other.
  status=0
  pids=()
  for shard in 0 1; do
    GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard "$BUILD/tests/sim/sim_tests" --gtest_brief=1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  exit $status
fi
