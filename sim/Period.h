#pragma once
// The effect's period: the viewer animates, seeks and exports the effect in
// steps of 50 ms of effect time, 20 to a second. Every part of the program
// that counts time in periods takes these two numbers from here.

#include <cstdint>

inline constexpr uint32_t kPeriodMilliseconds = 50;
inline constexpr uint32_t kPeriodsPerSecond = 1000 / kPeriodMilliseconds;
