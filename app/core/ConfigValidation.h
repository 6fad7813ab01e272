#pragma once
// The checks the Configure dialog makes when OK is pressed.

#include <optional>

#include "app/core/ConfigValues.h"

inline constexpr const char* kCountsMessage = "Particle counts must be positive.";
inline constexpr const char* kSizesMessage = "Particle size(s) must be positive.";
inline constexpr const char* kOriginMessage = "Origin must be inside effect.";
inline constexpr const char* kAnglesMessage = "Angle ranges are 0 to 180 degrees.";
inline constexpr const char* kUpdateStepMessage = "Update step must be positive.";

// A failed check: its message and the box the user has to correct.
struct ConfigProblem {
  const char* Message;
  int ControlId;
};

// The first check that fails, in this order: counts, particle sizes, origin
// inside the box as typed (x, y, z, edges included), angles (update, then
// initial), update step. Nothing when every check passes. A NaN fails every
// comparison it takes part in. The box named is the value that failed; for
// the origin it is the effect size when that is negative or not a number
// (no origin fits such a box), else the origin.
std::optional<ConfigProblem> ValidateConfigValues(const ConfigValues& values);
