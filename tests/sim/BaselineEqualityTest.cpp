#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "bench/sim/BaselineParticleSystem.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"

// The simulation must give exactly the results of the plain algorithm: every
// slot's values and the pool order after every update, and the same place
// in the random sequence.

namespace {

struct Effect {
  const char* name;
  uint32_t slots;
  std::function<void(ParticleSystem&)> configure;
};

void Common(ParticleSystem& s, uint32_t slots) {
  s.NumParticles = slots;
  s.NumInitialParticles = slots / 2;
  s.SetSize(Vec3(20, 16, 24));
  s.UseGenerationVariation = true;
  s.SetGenerationVariation(Vec3(6, 5, 4));
  s.SetInitialForce(Vec3(1, 2, 8));
  s.InitialVariation = 0.6;
  s.SetUpdateForce(Vec3(0.5, -1, -9.8));
  s.UpdateVariation = 0.3;
  s.MaxNewParticles = slots / 20;
}

const Effect kEffects[] = {
    {"AttractorsLocal", 10000,
     [](ParticleSystem& s) {
       s.UseAttractor = true;
       s.Attractor = Vec3(2, -1, 3);
       s.SetAttractorStrength(30);
       s.UseLineAttractor = true;
       s.SetLineAttractor(Vec3(-1, 0, 0), Vec3(1, 2, 3));
       s.SetLineAttractorStrength(-12);
       s.OrientationType = OrientationType::Local;
     }},
    {"DepthSorted", 10000,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.SetUpdateStep(10);
       s.SetViewOrientation(Vec3(-30, 5, -2), Vec3(0, 0, 1));
     }},
    {"DepthSortedLocalAttractorMaxAge", 10000,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.OrientationType = OrientationType::Local;
       s.SetViewOrientation(Vec3(3, 7, -1), Vec3(0, 0, 1));
       s.UseAttractor = true;
       s.SetAttractorStrength(20);
       s.MaxAge = 700;
     }},
    {"MaxAge", 10000, [](ParticleSystem& s) { s.MaxAge = 400; }},
    {"RespawnBursts", 10000,
     [](ParticleSystem& s) {
       s.MinNewParticles = 3000;
       s.MaxNewParticles = 4000;
       s.SetSize(Vec3(6, 6, 6));
       s.DepthSorted = true;
       s.SetViewOrientation(Vec3(0, -1, 0), Vec3(0, 0, 1));
     }},
    {"NoVariationManual", 10000,
     [](ParticleSystem& s) {
       s.UpdateVariation = 0;
       s.OrientationType = OrientationType::Manual;
       s.DepthSorted = true;
       s.SetViewOrientation(Vec3(1, 1, 1), Vec3(0, 0, 1));
     }},
    // Large enough for two threads.
    {"TwoThreadsSortedLocalAttractorsMaxAge", 40001,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.OrientationType = OrientationType::Local;
       s.SetViewOrientation(Vec3(-2, 9, 4), Vec3(0, 0, 1));
       s.UseAttractor = true;
       s.SetAttractorStrength(15);
       s.UseLineAttractor = true;
       s.SetLineAttractorStrength(7);
       s.MaxAge = 600;
     }},
    {"TwoThreadsUnsorted", 40001, [](ParticleSystem& s) { s.MinNewParticles = 100; }},
    {"SmallPoolSorted", 300,
     [](ParticleSystem& s) {
       s.DepthSorted = true;
       s.MaxAge = 500;
       s.SetViewOrientation(Vec3(-1, 0, 0), Vec3(0, 0, 1));
     }},
};

void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.name; }

class BaselineEquality : public testing::TestWithParam<Effect> {};

}  // namespace

TEST_P(BaselineEquality, HundredUpdates) {
  const Effect& effect = GetParam();
  ParticleSystem s;
  Common(s, effect.slots);
  effect.configure(s);
  BaselineParticleSystem baseline(s);

  const uint32_t start = GetRandomState();
  ASSERT_TRUE(s.Restart());
  uint32_t simState = GetRandomState();
  SetRandomState(start);
  baseline.Restart();
  uint32_t baseState = GetRandomState();
  ASSERT_EQ(simState, baseState);

  for (int update = 0; update < 100; ++update) {
    // Mostly the viewer's 50 ms; now and then a capped call and a zero one.
    const uint32_t elapsed = update % 17 == 16 ? 1000 : update % 23 == 22 ? 0 : 50;
    SetRandomState(simState);
    const int32_t simSteps = s.Update(elapsed);
    simState = GetRandomState();
    SetRandomState(baseState);
    const int32_t baseSteps = baseline.Update(elapsed);
    baseState = GetRandomState();

    ASSERT_EQ(simSteps, baseSteps) << "update " << update;
    ASSERT_EQ(simState, baseState) << "update " << update;
    ASSERT_EQ(s.PendingMilliseconds(), baseline.PendingMilliseconds());
    ASSERT_EQ(s.PoolSize(), baseline.PoolSize());
    for (size_t i = 0; i < s.PoolSize(); ++i) {
      const Particle& a = s.ParticleAt(i);
      const Particle& b = baseline.ParticleAt(i);
      ASSERT_TRUE(a.Age == b.Age && SameBits(a.Position, b.Position) && SameBits(a.Previous, b.Previous) &&
                  SameBits(a.Direction, b.Direction))
          << "update " << update << ", slot " << i;
    }
  }
  // The effect must have had births and deaths to compare.
  EXPECT_GT(s.CountLivingParticles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Effects, BaselineEquality, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) { return info.param.name; });
