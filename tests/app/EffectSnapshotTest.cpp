// Snapshots of the whole effect: putting one back restores every parameter
// bit for bit, the derived quantities, the texture, and so the simulation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/core/ConfigValues.h"
#include "app/core/EffectSnapshot.h"
#include "effectfile/EffectFile.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"

namespace {

const std::string kExamples = VORNIDAX_EXAMPLES "/";

// Values whose setters or conversions do not give them back unchanged: a
// manual direction that normalising again would move, boxes below 0.5,
// angles that do not survive degrees and back, a zero force after a
// non-zero one.
const char* const kAwkwardEffect =
    "PFXA\r\n"
    "NumParticles: 400\r\nNumInitialParticles: 40\r\nMinNewParticles: 2\r\nMaxNewParticles: 9\r\n"
    "DepthSorted: true\r\nUpdateStep: 30\r\nParticleStartSize: 0.3\r\nParticleEndSize: 0.7\r\n"
    "MaxAge: 2500\r\nSize: 0.2 7 13\r\nGenerationOrigin: 0.1 -2 6\r\nBlend: Transparent\r\n"
    "OrientationType: Manual\r\nOrientationManualDirection: 0.3 0.7 0.11\r\n"
    "UseGenerationVariation: true\r\nGenerationVariation: 0.05 1 2\r\nInitialForce: 0 0 0\r\n"
    "InitialVariation: 7.3\r\nUpdateForce: 0.1 -3 0.2\r\nUpdateVariation: 33.3333\r\n"
    "UseAttractor: true\r\nAttractor: 1 2 3\r\nAttractorStrength: 4.5\r\nUseLineAttractor: true\r\n"
    "LineAttractorLocation: 0 0 0 0.3 1 0.2\r\nLineAttractorStrength: 2\r\n"
    "TextureFile: spark.bmp\r\n";

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameDerived(const ParticleSystem& a, const ParticleSystem& b) {
  EXPECT_EQ(FormatEffectText(a), FormatEffectText(b));
  EXPECT_TRUE(SameBits(a.GetOrientationManualDirection(), b.GetOrientationManualDirection()));
  EXPECT_TRUE(SameBits(a.InitialVariation, b.InitialVariation));
  EXPECT_TRUE(SameBits(a.UpdateVariation, b.UpdateVariation));
  EXPECT_TRUE(SameBits(a.GetSize(), b.GetSize()));
  EXPECT_TRUE(SameBits(a.HalfSize(), b.HalfSize()));
  EXPECT_TRUE(SameBits(a.GetGenerationOrigin(), b.GetGenerationOrigin()));
  EXPECT_TRUE(SameBits(a.GenerationBoxMin(), b.GenerationBoxMin()));
  EXPECT_TRUE(SameBits(a.GenerationBoxExtent(), b.GenerationBoxExtent()));
  EXPECT_TRUE(SameBits(a.StepSeconds(), b.StepSeconds()));
  EXPECT_TRUE(SameBits(a.AttractorStepStrength(), b.AttractorStepStrength()));
  EXPECT_TRUE(SameBits(a.LineAttractorStepStrength(), b.LineAttractorStepStrength()));
  EXPECT_TRUE(SameBits(a.LineAttractorDirection(), b.LineAttractorDirection()));
  EXPECT_EQ(a.BlendFactor(), b.BlendFactor());
  for (auto group : {&ParticleSystem::GetInitialForceGroup, &ParticleSystem::GetUpdateForceGroup}) {
    const VariedForce& x = (a.*group)();
    const VariedForce& y = (b.*group)();
    EXPECT_EQ(x.Active, y.Active);
    if (x.Active && y.Active) {
      EXPECT_TRUE(SameBits(x.PerStep, y.PerStep));
      EXPECT_TRUE(SameBits(x.Direction, y.Direction));
      EXPECT_TRUE(SameBits(x.Perpendicular, y.Perpendicular));
    }
  }
}

// Both effects, restarted from the same point of the random sequence and
// run for two seconds, hold the same particles bit for bit.
void ExpectSameSimulation(ParticleSystem& a, ParticleSystem& b) {
  const uint32_t start = GetRandomState();
  ASSERT_TRUE(a.Restart());
  for (int i = 0; i < 40; ++i) a.Update(50);
  const uint32_t afterA = GetRandomState();
  SetRandomState(start);
  ASSERT_TRUE(b.Restart());
  for (int i = 0; i < 40; ++i) b.Update(50);
  EXPECT_EQ(GetRandomState(), afterA);
  ASSERT_EQ(a.PoolSize(), b.PoolSize());
  for (size_t slot = 0; slot < a.PoolSize(); ++slot) {
    const Particle& p = a.ParticleAt(slot);
    const Particle& q = b.ParticleAt(slot);
    ASSERT_TRUE(SameBits(p.Position, q.Position) && SameBits(p.Previous, q.Previous) &&
                p.Age == q.Age)
        << "slot " << slot;
  }
}

bool SameImage(const GLTexture& a, const GLTexture& b) {
  return a.Width == b.Width && a.Height == b.Height && a.BytesPerPixel == b.BytesPerPixel &&
         (a.Empty() == b.Empty()) &&
         (a.Empty() || std::memcmp(a.Pixels.get(), b.Pixels.get(),
                                   size_t(a.Width) * a.Height * a.BytesPerPixel) == 0);
}

// Whatever the effect held before, putting a snapshot back gives the effect
// it was taken from: parameters, derived quantities, texture and motion.
TEST(EffectSnapshot, PutsBackEveryParameterExactly) {
  const struct {
    const char* name;
    bool fromText;
  } cases[] = {{"awkward", true},   {"vortex.vpe", false}, {"fountain.vpe", false},
               {"smoke.vpe", false}, {"burst.vpe", false},  {"snow.vpe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem original;
    if (c.fromText) {
      ASSERT_TRUE(LoadEffectText(original, kAwkwardEffect, kExamples));
    } else {
      ASSERT_TRUE(LoadEffectFile(original, kExamples + c.name));
    }
    const EffectSnapshot snapshot = TakeSnapshot(original);

    ParticleSystem other;
    ASSERT_TRUE(LoadEffectFile(other, kExamples + "fire.vpe"));
    // Configure's OK on the other effect, which moves the last bits of its
    // angles and direction, then the snapshot.
    ApplyConfigValues(ReadConfigValues(other), other);
    ApplySnapshot(snapshot, other);

    ExpectSameDerived(original, other);
    EXPECT_TRUE(SameEffect(TakeSnapshot(other), snapshot));
    EXPECT_EQ(other.TextureFile, original.TextureFile);
    EXPECT_TRUE(SameImage(other.Texture, original.Texture));
    ExpectSameSimulation(original, other);
  }
}

// The Dialog form is what Configure shows; the Exact form keeps radians and
// the direction as held, so it reads back what it applied.
TEST(EffectSnapshot, ExactFormKeepsWhatTheDialogFormRounds) {
  ParticleSystem system;
  ASSERT_TRUE(LoadEffectText(system, kAwkwardEffect, kExamples));
  const ConfigValues dialog = ReadConfigValues(system);
  const ConfigValues exact = ReadConfigValues(system, ValueForm::Exact);
  EXPECT_EQ(exact.m_initialVariation, system.InitialVariation);
  EXPECT_EQ(dialog.m_initialVariation, system.InitialVariation / DegreesToRadians);
  EXPECT_EQ(exact.m_sizeX, 0.2);
  // Configure's OK raises the box to 0.5; the Exact form keeps 0.2.
  ParticleSystem copy;
  ApplyConfigValues(exact, copy, ValueForm::Exact);
  EXPECT_EQ(copy.GetSize().x, 0.2);
  ApplyConfigValues(dialog, copy);
  EXPECT_EQ(copy.GetSize().x, 0.5);
}

// An image that stays the same is shared between snapshots, not copied;
// a new one is copied; a failed load, which empties the image in memory
// while the old one is still shown, keeps the old one.
TEST(EffectSnapshot, ImagesAreSharedWhileUnchanged) {
  ParticleSystem system;
  ASSERT_TRUE(LoadEffectFile(system, kExamples + "vortex.vpe"));
  const EffectSnapshot first = TakeSnapshot(system);
  ASSERT_TRUE(first.Texture);
  system.ParticleStartSize = 2;
  const EffectSnapshot second = TakeSnapshot(system, &first);
  EXPECT_EQ(second.Texture, first.Texture);

  EXPECT_FALSE(system.LoadTexture(kExamples + "vortex.vpe"));  // not an image
  const EffectSnapshot afterFailure = TakeSnapshot(system, &second);
  EXPECT_EQ(afterFailure.Texture, first.Texture);
  EXPECT_EQ(afterFailure.TextureFile, "wisp.bmp");

  ASSERT_TRUE(system.LoadTexture(kExamples + "spark.bmp"));
  const EffectSnapshot third = TakeSnapshot(system, &afterFailure);
  EXPECT_NE(third.Texture, first.Texture);
  EXPECT_EQ(third.TextureFile, "spark.bmp");
  EXPECT_FALSE(SameEffect(third, second));

  // Back to the first: the first image and name again; a snapshot without
  // an image removes it.
  ApplySnapshot(first, system, &third);
  EXPECT_EQ(system.TextureFile, "wisp.bmp");
  EXPECT_TRUE(SameImage(system.Texture, *first.Texture));
  EffectSnapshot none = first;
  none.Texture.reset();
  none.TextureFile.clear();
  ApplySnapshot(none, system, &first);
  EXPECT_TRUE(system.Texture.Empty());
  EXPECT_EQ(system.TextureFile, "");
}

}  // namespace
