#include <gtest/gtest.h>

#include <cmath>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"

// Every behaviour is checked with a small pool and with pools large enough
// for the fast path, on each of its code paths; the extra slots are dead.
class Step : public testing::TestWithParam<PoolOnPath>, public StepPathFixture {
 protected:
  ParticleSystem s;
  void SetUp() override { TakeStepPath(GetParam().path); }
  void TearDown() override { RestoreStepPath(); }
  size_t Slots() const { return GetParam().slots; }
  void Place(const std::vector<Vec3>& positions) { PlaceAtRest(s, positions, Slots()); }
};

INSTANTIATE_TEST_SUITE_P(PoolSizes, Step, testing::ValuesIn(PoolSizesOnEveryPath()), PoolOnPathName);

TEST_P(Step, StepCountAndPendingTime) {
  struct Case {
    std::vector<uint32_t> calls;
    int32_t lastSteps;
    uint32_t pending;
  } cases[] = {
      {{25}, 0, 25},       {{25, 25}, 1, 25}, {{1000}, 10, 25}, {{26}, 1, 1},
      {{300}, 10, 25},     {{251}, 10, 1},    {{0}, 0, 0},      {{24, 0}, 0, 24},
      {{50, 50, 50}, 2, 25},
  };
  for (const Case& c : cases) {
    Place({{0, 0, 0}});
    int32_t steps = -1;
    for (uint32_t e : c.calls) steps = s.Update(e);
    EXPECT_EQ(steps, c.lastSteps) << c.calls.size() << " calls, first " << c.calls[0];
    EXPECT_EQ(s.PendingMilliseconds(), c.pending) << c.calls[0];
  }
}

TEST_P(Step, ZeroElapsedChangesNothing) {
  s.DepthSorted = true;
  s.SetViewOrientation(Vec3(0, 0, -1), Vec3(0, 1, 0));  // normal +z
  Place({{0, 0, 0.4}, {0, 0, -0.4}});
  const uint32_t state = GetRandomState();
  EXPECT_EQ(s.Update(0), 0);
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(0, 0, 0.4));  // not sorted
  EXPECT_EQ(s.ParticleAt(0).Age, 1u);
  EXPECT_EQ(GetRandomState(), state);
  EXPECT_EQ(s.PendingMilliseconds(), 0u);
}

// A zero step can never work off the backlog: each call runs the capped
// number of steps, in which nothing moves or ages, and then drops the rest.
TEST_P(Step, ZeroUpdateStepEnds) {
  s.SetUpdateStep(0);
  Place({{0.1, 0.2, 0.3}});
  EXPECT_EQ(s.Update(50), 10);
  EXPECT_EQ(s.PendingMilliseconds(), 0u);
  EXPECT_EQ(s.Update(1), 10);
  EXPECT_EQ(s.Update(4000000000u), 10);
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(0.1, 0.2, 0.3));
  EXPECT_EQ(s.ParticleAt(0).Age, 1u);
}

TEST_P(Step, MaxAgeLifetime) {
  s.MaxAge = 100;
  s.SetUpdateForce(Vec3(0, 0, -1));
  s.UpdateVariation = 0;
  Place({{0, 0, 0}});
  const uint32_t ages[] = {26, 51, 76};
  s.Update(25);
  for (uint32_t age : ages) {
    EXPECT_EQ(s.Update(25), 1);
    EXPECT_EQ(s.ParticleAt(0).Age, age);
  }
  const Vec3 before = s.ParticleAt(0).Position;
  EXPECT_EQ(s.Update(25), 1);
  EXPECT_EQ(s.ParticleAt(0).Age, 0u);
  EXPECT_EQ(s.ParticleAt(0).Position, before);
}

TEST_P(Step, NoAgeLimitLivesUntilLeavingTheBox) {
  s.SetSize(Vec3(1, 1, 1));
  s.SetUpdateForce(Vec3(0, 0, -100));
  s.UpdateVariation = 0;
  Place({{0, 0, 0}});
  int steps = 0;
  while (s.ParticleAt(0).Age != 0 && steps < 100) steps += s.Update(50);
  // z after k steps is -100 * 0.025^2 * k(k+1)/2; it passes -0.5 in step 4.
  EXPECT_EQ(s.ParticleAt(0).Age, 0u);
  EXPECT_LT(s.ParticleAt(0).Position.z, -0.5);
  EXPECT_GE(s.ParticleAt(0).Previous.z, -0.5);
}

TEST_P(Step, VerletUnderConstantForce) {
  s.SetSize(Vec3(10, 10, 10));
  s.UpdateVariation = 0;
  Place({{0, 0, 0}});
  const double a = -9.8 * (0.025 * 0.025);
  s.Update(25);
  const double expected[] = {a, 3 * a, 6 * a};
  for (double z : expected) {
    s.Update(25);
    EXPECT_DOUBLE_EQ(s.ParticleAt(0).Position.z, z);
    EXPECT_EQ(s.ParticleAt(0).Position.x, 0.0);
  }
}

TEST_P(Step, Attractors) {
  s.SetSize(Vec3(20, 20, 20));
  s.SetUpdateForce(Vec3());
  s.SetUpdateStep(10);
  s.UseAttractor = true;
  s.Attractor = Vec3(1, 0, 0);
  s.SetAttractorStrength(4);
  Place({{0, 0, 0}, {1, 0, 0}});
  s.Update(10);
  s.Update(10);
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(4 * (0.01 * 0.01), 0, 0));
  EXPECT_EQ(s.ParticleAt(1).Position, Vec3(1, 0, 0));  // no pull on the point itself

  ParticleSystem line;
  line.SetSize(Vec3(20, 20, 20));
  line.SetUpdateForce(Vec3());
  line.UseLineAttractor = true;
  line.SetLineAttractor(Vec3(0, 0, 0), Vec3(0, 0, 1));
  line.SetLineAttractorStrength(3);
  PlaceAtRest(line, {{1, 0, 5}}, Slots());
  line.Update(25);
  line.Update(25);
  EXPECT_EQ(line.ParticleAt(0).Position, Vec3(1 - 3 * (0.025 * 0.025), 0, 5));
}

TEST_P(Step, BoxBoundaryIsInside) {
  s.SetUpdateForce(Vec3());
  Place({{0.375, 0, 0}, {0.375, 0, 0}, {0, -0.375, 0}});
  s.ParticleAt(0).Previous = Vec3(0.25, 0, 0);   // lands exactly on 0.5
  s.ParticleAt(1).Previous = Vec3(0.2, 0, 0);    // lands on 0.55
  s.ParticleAt(2).Previous = Vec3(0, -0.25, 0);  // lands exactly on -0.5
  s.Update(25);
  s.Update(25);
  EXPECT_EQ(s.ParticleAt(0).Age, 26u);
  EXPECT_EQ(s.ParticleAt(0).Position, Vec3(0.5, 0, 0));
  EXPECT_EQ(s.ParticleAt(1).Age, 0u);
  EXPECT_DOUBLE_EQ(s.ParticleAt(1).Position.x, 0.55);  // moved, then died
  EXPECT_EQ(s.ParticleAt(1).Previous, Vec3(0.375, 0, 0));
  EXPECT_EQ(s.ParticleAt(2).Age, 26u);
}

TEST_P(Step, LocalDirection) {
  s.OrientationType = OrientationType::Local;
  s.SetOrientationManualDirection(Vec3(0, 1, 0));
  s.SetUpdateForce(Vec3());
  Place({{0, 0, 0}, {0, 0, 0.25}});
  s.ParticleAt(1).Previous = Vec3(0, 0, 0.125);
  s.Update(25);
  s.Update(25);
  EXPECT_EQ(s.ParticleAt(0).Direction, Vec3(0, 1, 0));   // did not move
  EXPECT_EQ(s.ParticleAt(1).Direction, Vec3(0, 0, -1));  // back along the motion
}

TEST_P(Step, RespawnRunsOnlyAfterADeathOrAtTheCap) {
  s.SetUpdateForce(Vec3());
  Place({{0, 0, 0}});
  s.MaxNewParticles = 3;
  // Dead slots exist but no step ran: no respawn.
  s.Update(25);
  EXPECT_EQ(s.CountLivingParticles(), 1u);
  // A step ran and found dead slots: three are born.
  s.Update(25);
  EXPECT_EQ(s.CountLivingParticles(), 4u);
}

TEST_P(Step, AllAliveBelowTheCapDrawsNoBirths) {
  s.SetUpdateForce(Vec3());
  std::vector<Vec3> everywhere(Slots(), Vec3());
  Place(everywhere);
  s.MaxNewParticles = 10;
  s.UseGenerationVariation = true;  // a birth would draw numbers
  const uint32_t state = GetRandomState();
  s.Update(25);
  s.Update(50);
  EXPECT_EQ(GetRandomState(), state);
}

TEST_P(Step, DeadSlotsAreNeitherMovedNorAged) {
  s.SetUpdateForce(Vec3(0, 0, -9.8));
  Place({{0, 0, 0}});
  // The last slot, and one beside the living particle (the wide paths step
  // both in the same group).
  for (size_t slot : {Slots() - 1, size_t{1}}) s.ParticleAt(slot).Position = Vec3(0.1, 0.1, 0.1);
  s.Update(1000);
  for (size_t slot : {Slots() - 1, size_t{1}}) {
    EXPECT_EQ(s.ParticleAt(slot).Age, 0u);
    EXPECT_EQ(s.ParticleAt(slot).Position, Vec3(0.1, 0.1, 0.1));
  }
}

// The single-slot step is the public form of what Update does per slot.
TEST(StepSingle, UpdateParticleDrawsTwoNumbersPerSurvivor) {
  ParticleSystem s;
  PlaceAtRest(s, {{0, 0, 0}, {0, 0, 0}}, 3);
  const uint32_t state = GetRandomState();
  EXPECT_TRUE(s.UpdateParticle(0));
  EXPECT_FALSE(s.UpdateParticle(2));
  EXPECT_EQ(GetRandomState(), AdvanceRandomState(state, 2));
  s.MaxAge = 10;
  EXPECT_FALSE(s.UpdateParticle(1));
  EXPECT_EQ(GetRandomState(), AdvanceRandomState(state, 2));
}

// A force that overflows gives positions that are not finite: they fail no
// comparison with the box, so they count as outside it.
TEST_P(Step, NonFinitePositionsDie) {
  s.SetSize(Vec3(20, 20, 20));
  s.SetUpdateForce(Vec3());
  s.SetUpdateStep(10000);
  s.UseAttractor = true;
  s.SetAttractorStrength(1e308);  // times 100 s^2: infinite
  Place({{1, 0, 0}, {0, 2, 0}});
  s.Update(10001);
  EXPECT_EQ(s.ParticleAt(0).Age, 0u);
  EXPECT_EQ(s.ParticleAt(1).Age, 0u);
  EXPECT_FALSE(std::isfinite(s.ParticleAt(0).Position.x));

  // An unbounded box keeps finite particles and still loses the others.
  ParticleSystem open;
  open.SetSize(Vec3(INFINITY, INFINITY, INFINITY));
  open.SetUpdateForce(Vec3());
  PlaceAtRest(open, {{1e300, 0, 0}, {1, 0, 0}, {0, 0, 0}}, Slots());
  open.ParticleAt(1).Position = Vec3(INFINITY, 0, 0);
  open.ParticleAt(2).Previous = Vec3(0, NAN, 0);
  open.Update(25);
  open.Update(25);
  EXPECT_EQ(open.ParticleAt(0).Age, 26u);
  EXPECT_EQ(open.ParticleAt(1).Age, 0u);
  EXPECT_EQ(open.ParticleAt(2).Age, 0u);
}

// The dead make room: emission goes on instead of the pool filling with
// particles that never die.
TEST(StepSingle, OverflowingAttractorKeepsEmitting) {
  ParticleSystem s;
  s.NumParticles = 100;
  s.NumInitialParticles = 100;
  s.MaxNewParticles = 10;
  s.SetSize(Vec3(20, 20, 20));
  s.UseGenerationVariation = true;
  s.SetGenerationVariation(Vec3(5, 5, 5));
  s.SetUpdateStep(10000);
  s.UseAttractor = true;
  s.SetAttractorStrength(1e308);
  ASSERT_TRUE(s.Restart());
  EXPECT_EQ(s.Update(10001), 1);
  EXPECT_EQ(s.CountLivingParticles(), 10u);
}
