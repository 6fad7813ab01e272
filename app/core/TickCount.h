#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock cut to 32 bits: wraps about every 49.7
// days, and the animation's unsigned arithmetic expects exactly that.
uint32_t GetTickCount();
