#pragma once
// Which instructions the step of large pools runs on. Every path gives the
// same results bit for bit; the widest one the processor has is taken unless
// a path is forced (for tests and benchmarks, or by the environment variable
// VORNIDAX_STEP_PATH=scalar|avx2|avx512 at the first step).

#include <optional>
#include <string_view>

enum class StepPath { Scalar, Avx2, Avx512 };

inline constexpr StepPath kStepPaths[] = {StepPath::Scalar, StepPath::Avx2, StepPath::Avx512};

// True when the program was built with the path and the processor (and the
// operating system) can run it. Scalar is always available.
bool StepPathAvailable(StepPath path);
// The widest available path.
StepPath WidestStepPath();
// The path steps take now.
StepPath ActiveStepPath();
// Makes steps take `path` from now on; false (and nothing changed) when it is
// not available.
bool ForceStepPath(StepPath path);

// "scalar", "avx2", "avx512".
const char* StepPathName(StepPath path);
std::optional<StepPath> StepPathNamed(std::string_view name);
