#pragma once
// The program-wide random generator: the linear congruential rule
// state = state * 214013 + 2531011 (mod 2^32), output bits 16..30. Its first
// state is 1 and the program never reseeds it, so every run draws the same
// sequence. Births and steps share it, in the order the simulation runs.

#include <cstdint>

namespace vornidax_random {
inline uint32_t g_state = 1;
inline constexpr uint32_t kMultiplier = 214013u;
inline constexpr uint32_t kIncrement = 2531011u;
}  // namespace vornidax_random

// One draw from an explicit state: an integer from 0 to 32767. The simulation
// uses it to take numbers from a known place of the one sequence.
inline int RandomIntegerFrom(uint32_t& state) {
  state = state * vornidax_random::kMultiplier + vornidax_random::kIncrement;
  return static_cast<int>((state >> 16) & 0x7fffu);
}

// One draw: an integer from 0 to 32767.
inline int RandomInteger() { return RandomIntegerFrom(vornidax_random::g_state); }

// One draw divided by 32766 (not 32767): 0 to slightly above 1.
inline double RandomFraction() { return RandomInteger() / 32766.0; }

// The generator's state, for tests that compare two runs from one point of
// the sequence, and for stepping from known places of it.
inline uint32_t GetRandomState() { return vornidax_random::g_state; }
inline void SetRandomState(uint32_t state) { vornidax_random::g_state = state; }

// The state `count` draws after `state`, in O(log count).
uint32_t AdvanceRandomState(uint32_t state, uint64_t count);
