/*
 * Checks the values a ParticleSystem derives from its parameters, how Restart builds and fills the
 * pool, and how a force is varied at random. Setters recompute what depends on them, so the tests
 * set a parameter and read the derived value straight away. The sampling tests also watch the
 * global generator, because the number of draws is part of the result: one draw too many would
 * shift everything random that follows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/FastForceSampler.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"

TEST(ParticleSystemModel, Defaults) {
  ParticleSystem s;
  EXPECT_EQ(s.PoolSize(), 0u);
  EXPECT_EQ(s.UpdateStep(), 25u);
  EXPECT_EQ(s.StepSeconds(), 0.025);
  EXPECT_EQ(s.StepSecondsSquared(), 0.025 * 0.025);
  // Gravity is scaled by the step squared. The square is bracketed because the comparison is exact
  // and another order of multiplication may round differently.
  EXPECT_EQ(s.GetUpdateForceGroup().PerStep, Vec3(0, 0, -9.8 * (0.025 * 0.025)));
  EXPECT_TRUE(s.GetUpdateForceGroup().Active);
  EXPECT_FALSE(s.GetInitialForceGroup().Active);
  EXPECT_EQ(s.HalfSize(), Vec3(0.5, 0.5, 0.5));
  EXPECT_EQ(s.BlendFactor(), kGlOne);
  EXPECT_EQ(s.MaxNewParticles, 10u);
  EXPECT_EQ(s.CountLivingParticles(), 0u);
  EXPECT_EQ(s.InitialVariation, 0.087266462599715);
  EXPECT_EQ(s.UpdateVariation, 0.087266462599715);
  EXPECT_EQ(s.MaxStepsPerUpdate, 10);
  EXPECT_EQ(s.LineAttractorDirection(), Vec3(0, 0, 1));
  EXPECT_EQ(s.BillboardNormal, Vec3());
}

TEST(ParticleSystemModel, ResetToDefaultsKeepsBillboardBasisAndClearsTexture) {
  ParticleSystem s;
  // The billboard normal is the view direction reversed. It belongs to the viewer and not to the
  // effect, so it outlives the reset below, while the pool is emptied.
  s.SetViewOrientation(Vec3(-1, 0, 0), Vec3(0, 0, 1));
  s.TextureFile = "spark.bmp";
  s.NumParticles = 7;
  s.SetUpdateStep(10);
  s.Restart();
  s.ResetToDefaults();
  EXPECT_EQ(s.BillboardNormal, Vec3(1, 0, 0));
  EXPECT_EQ(s.TextureFile, "");
  EXPECT_EQ(s.PoolSize(), 0u);
  EXPECT_EQ(s.NumParticles, 0u);
  EXPECT_EQ(s.UpdateStep(), 25u);
}

TEST(ParticleSystemModel, SizeAndGenerationBox) {
  ParticleSystem s;
  s.SetGenerationOrigin(Vec3(0.3, 0, 0.4));
  // A negative size loses its sign. The origin is clamped again to the new box: z has no extent
  // left, so 0.4 becomes 0.
  s.SetSize(Vec3(-2, 4, 0));
  EXPECT_EQ(s.GetSize(), Vec3(2, 4, 0));
  EXPECT_EQ(s.HalfSize(), Vec3(1, 2, 0));
  EXPECT_EQ(s.GetGenerationOrigin(), Vec3(0.3, 0, 0));

  s.SetSize(Vec3(4, 4, 4));
  s.SetGenerationOrigin(Vec3(5, 0, 0));
  EXPECT_EQ(s.GetGenerationOrigin(), Vec3(2, 0, 0));
  // The variation is kept as 3, but the generation box is cut to the system's box of -2 to 2.
  // Around the origin x = 2 it would span -1 to 5 and keeps -1 to 2, an extent of 3; y would span
  // -3 to 3 and keeps 4.
  s.SetGenerationVariation(Vec3(-3, 3, 3));
  EXPECT_EQ(s.GetGenerationVariation(), Vec3(3, 3, 3));
  EXPECT_EQ(s.GenerationBoxMin(), Vec3(-1, -2, -2));
  EXPECT_EQ(s.GenerationBoxExtent(), Vec3(3, 4, 4));
}

TEST(ParticleSystemModel, Setters) {
  ParticleSystem s;
  s.SetOrientationManualDirection(Vec3(0, 0, 0.0001));
  EXPECT_EQ(s.GetOrientationManualDirection(), Vec3(0, 0, 1));
  s.SetOrientationManualDirection(Vec3(0, 0, -2));
  EXPECT_EQ(s.GetOrientationManualDirection(), Vec3(0, 0, -1));

  // Strength and step may be set in either order, since each setter refreshes the product.
  s.SetAttractorStrength(4);
  s.SetUpdateStep(10);
  EXPECT_EQ(s.AttractorStepStrength(), 4 * (0.01 * 0.01));
  ParticleSystem t;
  t.SetUpdateStep(10);
  t.SetAttractorStrength(4);
  EXPECT_EQ(t.AttractorStepStrength(), s.AttractorStepStrength());

  // Equal end points give no direction; the result is the zero vector rather than a division by
  // zero.
  s.SetLineAttractor(Vec3(1, 2, 3), Vec3(1, 2, 3));
  EXPECT_EQ(s.LineAttractorDirection(), Vec3());
  s.SetLineAttractor(Vec3(1, 2, 3), Vec3(1, 2, 5));
  EXPECT_EQ(s.LineAttractorDirection(), Vec3(0, 0, 1));

  s.SetBlend(BlendMode::Transparent);
  EXPECT_EQ(s.BlendFactor(), kGlOneMinusSrcAlpha);
  // A value outside the named modes is stored as it is and blends like Transparent.
  s.SetBlend(static_cast<BlendMode>(2));
  EXPECT_EQ(static_cast<int>(s.Blend()), 2);
  EXPECT_EQ(s.BlendFactor(), kGlOneMinusSrcAlpha);
  s.SetBlend(BlendMode::Additive);
  EXPECT_EQ(s.BlendFactor(), kGlOne);

  s.SetUpdateStep(0);
  EXPECT_EQ(s.StepSeconds(), 0.0);
  EXPECT_EQ(s.GetUpdateForceGroup().PerStep, Vec3(0, 0, -0.0));
}

// Initial particles are capped at the slots, so 8 asked of 5 gives 5, and a pool of no slots still
// counts as success.
TEST(ParticleSystemModel, RestartCreatesAndEmits) {
  struct Case {
    uint32_t slots, initial, expectedPool, expectedLiving;
  } cases[] = {{5, 8, 5, 5}, {5, 2, 5, 2}, {0, 3, 0, 0}, {3000, 100, 3000, 100}};
  for (const Case& c : cases) {
    ParticleSystem s;
    s.NumParticles = c.slots;
    s.NumInitialParticles = c.initial;
    EXPECT_TRUE(s.Restart());
    EXPECT_EQ(s.PoolSize(), c.expectedPool);
    EXPECT_EQ(s.CountLivingParticles(), c.expectedLiving);
    EXPECT_EQ(s.PendingMilliseconds(), 0u);
  }
}

// A count read from a file can be far beyond the machine's memory: the
// restart fails cleanly, leaves an empty pool, and everything keeps working.
TEST(ParticleSystemModel, PoolTooLargeFailsInOrder) {
  ParticleSystem s;
  s.NumParticles = 4000000000u;
  s.NumInitialParticles = 30;
  s.DepthSorted = true;
  EXPECT_FALSE(s.Restart());
  EXPECT_EQ(s.PoolSize(), 0u);
  EXPECT_EQ(s.CountLivingParticles(), 0u);
  // Time still runs with an empty pool. A step needs more than 25 ms pending, so 50 gives one step
  // and leaves 25; the next call stops at MaxStepsPerUpdate.
  EXPECT_EQ(s.Update(50), 1);
  EXPECT_EQ(s.Update(5000), 10);

  s.NumParticles = 100000;
  EXPECT_TRUE(s.Restart());
  EXPECT_EQ(s.PoolSize(), 100000u);
  EXPECT_EQ(s.CountLivingParticles(), 30u);
}

// Callers count on the draws: none for a zero force or for a variation of zero or NaN, otherwise
// two.
TEST(ParticleSystemModel, SampleStepWithoutVariationOrForceDrawsNothing) {
  ParticleSystem s;
  const uint32_t before = GetRandomState();
  EXPECT_EQ(s.GetInitialForceGroup().SampleStep(0.5), Vec3());
  s.SetInitialForce(Vec3(0, 0, 10));
  EXPECT_EQ(s.GetInitialForceGroup().SampleStep(0), Vec3(0, 0, 0.25));
  EXPECT_EQ(s.GetInitialForceGroup().SampleStep(NAN), Vec3(0, 0, 0.25));
  EXPECT_EQ(GetRandomState(), before);
  s.GetInitialForceGroup().SampleStep(0.1);
  EXPECT_EQ(GetRandomState(), AdvanceRandomState(before, 2));
}

TEST(ParticleSystemModel, SampleStepKeepsLengthAndStaysInCone) {
  const Vec3 forces[] = {{0, 0, -9.8}, {3, 4, 0}, {1, 1, 1}, {-2, 0.5, 7}};
  const double variations[] = {0.087266462599715, 0.5, Pi};
  ParticleSystem s;
  for (const Vec3& force : forces) {
    s.SetUpdateForce(force);
    const VariedForce& g = s.GetUpdateForceGroup();
    const double length = g.PerStep.Length();
    for (double v : variations) {
      double largest = 0;
      for (int i = 0; i < 2000; ++i) {
        const Vec3 r = g.SampleStep(v);
        EXPECT_NEAR(r.Length(), length, 1e-12 * length);
        // Rounding can push the cosine just past 1, where acos would return NaN.
        const double cosine = std::clamp(Dot(r, g.PerStep) / (length * length), -1.0, 1.0);
        largest = std::max(largest, std::acos(cosine));
      }
      // The largest random fraction is 32767 / 32766, so an angle can slightly exceed the
      // variation: for 0.5 the bound is about 0.50003. The 1e-6 leaves room for rounding in acos.
      EXPECT_LE(largest, v * 32768 / 32766 + 1e-6);
      EXPECT_GT(largest, v * 0.9);  // the cone is used to its edge
    }
  }
}

// The table-driven sampler of large pools must give exactly SampleStep's
// results for the same draws.
TEST(ParticleSystemModel, FastSamplerMatchesSampleStepBitForBit) {
  const Vec3 forces[] = {{0, 0, -9.8}, {3, 4, 0}, {1, 1, 1}, {-2, 0.5, 7}, {0, 0, 0}};
  const double variations[] = {0.087266462599715, 0.5, Pi, 0, -1, 1e-300};
  ParticleSystem s;
  FastForceSampler sampler;
  const uint32_t saved = GetRandomState();
  for (const Vec3& force : forces) {
    s.SetUpdateForce(force);
    const VariedForce& g = s.GetUpdateForceGroup();
    for (double v : variations) {
      // The sampler is prepared anew for each pair of force and variation, including those where
      // nothing is to be varied.
      ASSERT_TRUE(sampler.Prepare(g, v));
      uint32_t state = 12345;
      for (int i = 0; i < 20000; ++i) {
        // SampleStep draws from the global generator and Sample from the state passed in, so both
        // start from the same value here and must end on the same one.
        SetRandomState(state);
        const Vec3 expected = g.SampleStep(v);
        const Vec3 actual = sampler.Sample(state);
        // Bits are compared because == would accept -0.0 for 0.0.
        ASSERT_TRUE(SameBits(actual, expected)) << i;
        ASSERT_EQ(state, GetRandomState());
      }
    }
  }
  SetRandomState(saved);
}
