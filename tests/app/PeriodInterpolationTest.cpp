// Smooth playback draws particles between the kept period and the current
// one, and puts the exact state back after the frame.
#include <gtest/gtest.h>

#include <map>

#include "EffectState.h"
#include "app/core/PeriodInterpolation.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"

namespace {
// Moves a busy particle pool through 50 ms periods and checks what a frame drawn between two of
// them shows. The order matters: Capture() keeps the earlier period, Update() makes the later one,
// and only then does a Frame move the system's own particles for as long as it lives. EffectState
// copies taken outside the Frame prove that its end restores everything.
struct PeriodInterpolationTest : ::testing::Test {
  void SetUp() override {
    ApplyNewDocumentEffect(system);
    system.DepthSorted = true;  // the pool order changes every period
    system.MaxAge = 120;        // particles die and are born again within a period
    system.MaxNewParticles = 40;
    system.SetUpdateForce(Vec3(1, 2, 3));
    system.SetViewOrientation(Vec3(-3, 1, -2), Vec3(0, 0, 1));
    ASSERT_TRUE(system.Restart());
    system.Update(50);
  }
  // Each record's particle as it is now, by record address.
  std::map<const Particle*, Particle> ByRecord() const {
    std::map<const Particle*, Particle> records;
    // Keyed by address because depth sorting moves records to other slots; the value is a copy, so
    // later updates leave it alone.
    for (size_t slot = 0; slot < system.PoolSize(); ++slot) records[&system.ParticleAt(slot)] = system.ParticleAt(slot);
    return records;
  }
  ParticleSystem system;
};
}  // namespace

TEST_F(PeriodInterpolationTest, ParticlesStandBetweenTheTwoPeriodsAndTheStateComesBackExactly) {
  const auto before = ByRecord();
  PeriodInterpolation kept;
  kept.Capture(system, 7, 3);
  // A period follows the kept one when the first number is the same and the second is the next: 7,
  // 4 after 7, 3.
  EXPECT_FALSE(kept.Follows(7, 3));
  EXPECT_TRUE(kept.Follows(7, 4));
  EXPECT_FALSE(kept.Follows(8, 4));
  system.Update(50);
  // The generator state is given as 0 here and in the later comparison, so it plays no part in the
  // result.
  const EffectState exact = EffectState::Of(system, 0);

  // 3.0 lies past the period's end and must show the same as 1.0.
  for (const double fraction : {0.0, 0.25, 1.0, 3.0}) {
    int between = 0, bornAgain = 0;
    {
      PeriodInterpolation::Frame frame(kept, system, fraction);
      for (size_t slot = 0; slot < system.PoolSize(); ++slot) {
        const Particle& shown = system.ParticleAt(slot);
        const Particle& now = exact.Records[slot];
        const Particle& then = before.at(&shown);
        Vec3 expected = now.Position;
        // Only an age that grew means the same life. A particle going from x = 0 to x = 4 then
        // stands at 1 for 0.25; a reborn one stays at its current place instead of sliding over
        // from where the old one died.
        if (then.Age != 0 && now.Age > then.Age) {
          expected = then.Position + (now.Position - then.Position) * std::min(fraction, 1.0);
          ++between;
        } else if (now.Age != 0) {
          ++bornAgain;
        }
        ASSERT_EQ(shown.Position, expected) << "slot " << slot << " at " << fraction;
      }
    }
    // Without both counts above zero, the loop could pass without having met one of the two cases.
    EXPECT_GT(between, 0);
    EXPECT_GT(bornAgain, 0);
    EXPECT_TRUE(EffectState::Of(system, 0) == exact);
  }
}

TEST_F(PeriodInterpolationTest, AnotherPoolIsLeftAsItIs) {
  PeriodInterpolation kept;
  kept.Capture(system, 1, 1);
  system.NumParticles = 301;
  ASSERT_TRUE(system.Restart());
  system.Update(50);
  const EffectState exact = EffectState::Of(system, 0);
  {
    PeriodInterpolation::Frame frame(kept, system, 0.5);
    // Compared while the Frame is alive, so this shows that nothing was moved, not that it was put
    // back.
    EXPECT_TRUE(EffectState::Of(system, 0) == exact);
  }
  kept.Clear();
  EXPECT_FALSE(kept.Follows(1, 2));
}
