#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim/ParticleSystem.h"
#include "sim/StepPath.h"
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

// Runs a test on one code path of the step (StepPath.h), or skips it, saying
// so, when this processor cannot run that path. The widest path is taken
// again afterwards.
class StepPathFixture {
 protected:
  static void TakeStepPath(StepPath path) {
    if (!ForceStepPath(path)) GTEST_SKIP() << "this processor cannot run the " << StepPathName(path) << " path";
  }
  static void RestoreStepPath() { ForceStepPath(WidestStepPath()); }
};

inline void PrintTo(StepPath path, std::ostream* out) { *out << StepPathName(path); }

// A pool size with a code path of the step: the plain path's size once, the
// fast paths' sizes with every code path.
struct PoolOnPath {
  size_t slots;
  StepPath path;
};

inline void PrintTo(const PoolOnPath& p, std::ostream* out) { *out << p.slots << " slots, " << StepPathName(p.path); }

inline std::vector<PoolOnPath> PoolSizesOnEveryPath() {
  std::vector<PoolOnPath> cases;
  for (size_t slots : kPoolSizes) {
    if (slots < ParticleSystem::kFastPathMinSlots) {
      cases.push_back({slots, StepPath::Scalar});
      continue;
    }
    for (StepPath path : kStepPaths) cases.push_back({slots, path});
  }
  return cases;
}

inline std::string PoolOnPathName(const testing::TestParamInfo<PoolOnPath>& info) {
  return std::to_string(info.param.slots) + "_" + StepPathName(info.param.path);
}
