/*
 * Fills pools through Restart, EmitParticle and RespawnParticles, then reads the slots back to
 * check birth points, velocities and directions. A birth puts Previous at the birth point and
 * Position one step further on, with Age 1; Age 0 marks a free slot. Random numbers come from one
 * global generator, so a test counts draws by comparing its state with the earlier state moved on.
 */
#include <gtest/gtest.h>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"

// A birth draws three numbers for the box and two for turning the force, so the third row costs 4
// * 5 = 20. The switch alone decides the box draws, whereas a zero force or a zero variation skips
// the other two.
TEST(Emission, BirthPointAndDraws) {
  struct Case {
    const char* name;
    bool useVariation;
    Vec3 variation;
    Vec3 initialForce;
    double initialVariation;
    uint64_t drawsPerBirth;
  } cases[] = {
      {"origin, no force", false, {}, {}, 0.5, 0},
      {"zero box still draws", true, {}, {}, 0.5, 3},
      {"box and varied force", true, {1, 1, 1}, {0, 0, 10}, 0.5, 5},
      {"force without variation", false, {}, {0, 0, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem s;
    s.SetSize(Vec3(4, 4, 4));
    s.SetGenerationOrigin(Vec3(0.5, 0.25, -1));
    s.UseGenerationVariation = c.useVariation;
    s.SetGenerationVariation(c.variation);
    s.SetInitialForce(c.initialForce);
    s.InitialVariation = c.initialVariation;
    s.NumParticles = 4;
    s.NumInitialParticles = 4;
    const uint32_t state = GetRandomState();
    ASSERT_TRUE(s.Restart());
    EXPECT_EQ(GetRandomState(), AdvanceRandomState(state, 4 * c.drawsPerBirth));
    for (size_t i = 0; i < 4; ++i) {
      const Particle& p = s.ParticleAt(i);
      EXPECT_EQ(p.Age, 1u);
      if (!c.useVariation || c.variation == Vec3()) {
        EXPECT_EQ(p.Previous, Vec3(0.5, 0.25, -1));
      }
      if (c.initialForce == Vec3()) {
        EXPECT_EQ(p.Position, p.Previous);
      }
    }
  }
}

// The initial force is scaled by the step once, like a velocity: 10 * 0.025 = 0.25 at the default
// 25 ms.
TEST(Emission, InitialVelocityIsOneStepAhead) {
  ParticleSystem s;
  s.SetInitialForce(Vec3(0, 0, 10));
  s.InitialVariation = 0;
  s.NumParticles = s.NumInitialParticles = 1;
  ASSERT_TRUE(s.Restart());
  EXPECT_EQ(s.ParticleAt(0).Previous, Vec3(0, 0, 0));
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(0, 0, 0.25));
}

// The first position is taken from the box with draws in x, y, z order.
TEST(Emission, BoxPositionFromDraws) {
  ParticleSystem s;
  s.SetSize(Vec3(20, 20, 20));
  s.UseGenerationVariation = true;
  s.SetGenerationVariation(Vec3(10, 10, 10));
  s.NumParticles = s.NumInitialParticles = 1;
  SetRandomState(1);
  ASSERT_TRUE(s.Restart());
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(-10 + 20 * (41 / 32766.0), -10 + 20 * (18467 / 32766.0),
                                           -10 + 20 * (6334 / 32766.0)));
}

TEST(Emission, LocalBirthWithoutVelocityFacesManualDirection) {
  ParticleSystem s;
  s.OrientationType = OrientationType::Local;
  s.SetOrientationManualDirection(Vec3(1, 0, 0));
  s.NumParticles = s.NumInitialParticles = 2;
  ASSERT_TRUE(s.Restart());
  EXPECT_EQ(s.ParticleAt(1).Direction, Vec3(1, 0, 0));
  s.SetInitialForce(Vec3(0, 0, 10));
  s.InitialVariation = 0;
  s.EmitParticle(1);
  EXPECT_EQ(s.ParticleAt(1).Direction, Vec3(0, 0, -1));
}

// MinNewParticles is a threshold, not a number of births: with 60 of 100 slots free, a minimum of
// 70 stops emission, while 60 lets the full ten through.
TEST(Emission, RespawnFillsFrontmostFreeSlots) {
  struct Case {
    const char* name;
    uint32_t slots;
    std::vector<size_t> alive;
    uint32_t minNew, maxNew;
    std::vector<size_t> expectedAlive;
  } cases[] = {
      {"max caps births", 5, {0, 2}, 0, 2, {0, 1, 2, 3}},
      {"too few free for min", 100, {}, 70, 10, {}},
      {"enough free for min", 100, {}, 60, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"min above pool", 5, {}, 6, 10, {}},
      {"max zero", 5, {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem s;
    PlaceAtRest(s, {}, c.slots);
    for (size_t i : c.alive) s.ParticleAt(i).Age = 1;
    // Set after PlaceAtRest, which turns respawning off.
    s.MinNewParticles = c.minNew;
    s.MaxNewParticles = c.maxNew;
    // 100 slots with 40 living after the last step.
    const uint32_t living = c.slots == 100 ? 40 : static_cast<uint32_t>(c.alive.size());
    // The free slots are worked out from this count, not from the ages: in the 100-slot rows all
    // slots are in fact dead.
    s.RespawnParticles(living);
    std::vector<size_t> alive;
    for (size_t i = 0; i < s.PoolSize(); ++i) {
      if (s.ParticleAt(i).Age != 0) alive.push_back(i);
    }
    EXPECT_EQ(alive, c.expectedAlive);
  }
}

TEST(Emission, NoRespawnMeansTheEffectDiesOut) {
  ParticleSystem s;
  s.NumParticles = 10;
  s.NumInitialParticles = 10;
  s.MaxNewParticles = 0;
  ASSERT_TRUE(s.Restart());
  // The calls run 1 + 19 * 2 = 39 steps. Under default gravity about 13 carry a particle past the
  // face at -0.5, since 9.8 * 0.025^2 * 13 * 14 / 2 = 0.56.
  for (int i = 0; i < 20; ++i) s.Update(50);
  EXPECT_EQ(s.CountLivingParticles(), 0u);
}
