#pragma once
// The checks the Configure dialog makes when OK is pressed.

#include "app/ConfigValues.h"

inline constexpr const char* kCountsMessage = "Particle counts must be positive.";
inline constexpr const char* kSizesMessage = "Particle size(s) must be positive.";
inline constexpr const char* kOriginMessage = "Origin must be inside effect.";
inline constexpr const char* kAnglesMessage = "Angle ranges are 0 to 180 degrees.";
inline constexpr const char* kUpdateStepMessage = "Update step must be positive.";

// The message of the first check that fails, in this order: counts, particle
// sizes, origin inside the box as typed (x, y, z, edges included), angles
// (update, then initial), update step. Null when every check passes. A NaN
// fails every comparison it takes part in.
const char* ValidateConfigValues(const ConfigValues& values);
