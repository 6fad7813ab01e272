#include <gtest/gtest.h>

#include "bench/sim/BaselineParticleSystem.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"
#include "tests/sim/TestEffects.h"

// The simulation must give exactly the results of the plain algorithm: every
// slot's values and the pool order after every update, and the same place
// in the random sequence.

namespace {

class BaselineEquality : public testing::TestWithParam<Effect> {};

}  // namespace

TEST_P(BaselineEquality, HundredUpdates) {
  const Effect& effect = GetParam();
  ParticleSystem s;
  Configure(s, effect);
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
