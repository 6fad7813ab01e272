/*
 * Settles once which instruction set steps use and keeps the answer in one atomic integer. The
 * first ActiveStepPath call fills it from the environment or the processor, unless ForceStepPath
 * has already done so; later calls just read it.
 */
#include "sim/StepPath.h"

#include <atomic>
#include <cstdlib>

namespace {

// -1 until the first step or ForceStepPath chooses.
std::atomic<int> g_active{-1};

StepPath FromEnvironmentOrWidest() {
  const char* forced = std::getenv("VORNIDAX_STEP_PATH");
  if (forced) {
    // An unknown name or a path this processor lacks is ignored: "avx512" on an AVX2-only machine
    // yields Avx2.
    const std::optional<StepPath> path = StepPathNamed(forced);
    if (path && StepPathAvailable(*path)) return *path;
  }
  return WidestStepPath();
}

}  // namespace

bool StepPathAvailable(StepPath path) {
  switch (path) {
    case StepPath::Scalar:
      return true;
    case StepPath::Avx2:
      return __builtin_cpu_supports("avx2");
    case StepPath::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
  }
  return false;
}

StepPath WidestStepPath() {
  if (StepPathAvailable(StepPath::Avx512)) return StepPath::Avx512;
  if (StepPathAvailable(StepPath::Avx2)) return StepPath::Avx2;
  return StepPath::Scalar;
}

StepPath ActiveStepPath() {
  int active = g_active.load(std::memory_order_relaxed);
  if (active < 0) {
    int unset = -1;
    const int chosen = static_cast<int>(FromEnvironmentOrWidest());
    // If another thread or ForceStepPath stored a path meanwhile, the exchange fails and puts that
    // path in `unset`, so the earlier choice wins.
    active = g_active.compare_exchange_strong(unset, chosen, std::memory_order_relaxed) ? chosen : unset;
  }
  return static_cast<StepPath>(active);
}

bool ForceStepPath(StepPath path) {
  if (!StepPathAvailable(path)) return false;
  g_active.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

const char* StepPathName(StepPath path) {
  switch (path) {
    case StepPath::Scalar:
      return "scalar";
    case StepPath::Avx2:
      return "avx2";
    case StepPath::Avx512:
      return "avx512";
  }
  return "?";
}

std::optional<StepPath> StepPathNamed(std::string_view name) {
  for (StepPath path : kStepPaths) {
    // The match is exact, so "AVX2" names no path.
    if (name == StepPathName(path)) return path;
  }
  return std::nullopt;
}
