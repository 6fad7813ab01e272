#pragma once
// The seven messages of the Configure dialog, written out as the user reads
// them. The tests compare with these rather than with the program's own
// constants, so that a changed text fails them.

namespace config_text {
inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kCounts = "Particle counts must be positive.";
inline constexpr const char* kSizes = "Particle size(s) must be positive.";
inline constexpr const char* kOrigin = "Origin must be inside effect.";
inline constexpr const char* kAngles = "Angle ranges are 0 to 180 degrees.";
inline constexpr const char* kUpdateStep = "Update step must be positive.";
}  // namespace config_text
