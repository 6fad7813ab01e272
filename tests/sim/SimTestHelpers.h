#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "sim/ParticleSystem.h"
#include "tests/support/VectorCompare.h"

// Builds a pool of `slots` slots in which the first positions.size() hold
// living particles at rest at the given positions (Age 1) and the rest are
// dead. Respawning is off (MaxNewParticles 0) unless the test turns it on.
inline void PlaceAtRest(ParticleSystem& s, const std::vector<Vec3>& positions, size_t slots) {
  s.NumParticles = static_cast<uint32_t>(std::max(slots, positions.size()));
  s.NumInitialParticles = 0;
  s.MaxNewParticles = 0;
  ASSERT_TRUE(s.Restart());
  for (size_t i = 0; i < positions.size(); ++i) {
    Particle& p = s.ParticleAt(i);
    p.Position = p.Previous = positions[i];
    p.Age = 1;
  }
}

// Pool sizes that take the plain paths, the fast ones, and the fast ones on
// two threads.
inline const size_t kPoolSizes[] = {8, ParticleSystem::kFastPathMinSlots + 5, ParticleSystem::kParallelMinSlots + 3};
