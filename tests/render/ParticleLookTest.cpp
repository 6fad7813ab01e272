// The drawing's evaluation of appearances (ParticleLook.h) against the plain
// one of Appearance.h, over many particles of varied ages and numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/ParticleLook.h"
#include "sim/ParticleSystem.h"

namespace {

// The hand-picked angles cover quarter turns, both signs and sizes up to 1e300; the loop adds a
// sweep from -740 to 740 degrees in steps of 0.37, a little over two turns each way. The tolerance
// of 4e-7 is about single precision, so a fast approximation passes.
TEST(ParticleLook, SineAndCosineOfDegrees) {
  std::vector<double> angles = {0, 90, -90, 180, 270, 360, 45, 44.999, -720.5, 1e6 + 0.25, -3e9, 1e17, 1e300};
  for (int k = -2000; k <= 2000; ++k) angles.push_back(k * 0.37);
  for (double degrees : angles) {
    double sine = 0, cosine = 0;
    SinCosDegrees(degrees, sine, cosine);
    // Whole turns come off in degrees, where fmod is exact. Converting 1e17 to radians first would
    // round away the angle within the turn.
    const double radians = std::fmod(degrees, 360.0) * (Pi / 180);
    EXPECT_NEAR(sine, std::sin(radians), 4e-7) << degrees;
    EXPECT_NEAR(cosine, std::cos(radians), 4e-7) << degrees;
  }
  // Whole quarter turns are exact.
  double sine = 0, cosine = 0;
  // -270 degrees is the same direction as 90. The reference formula could not pass an exact check
  // here, as std::cos(Pi / 2) gives about 6e-17 and not 0.
  SinCosDegrees(-270, sine, cosine);
  EXPECT_EQ(sine, 1);
  EXPECT_EQ(cosine, 0);
}

TEST(ParticleLook, MatchesThePlainEvaluation) {
  struct Case {
    const char* Name;
    uint32_t MaxAge;
    FlipbookGrid Flipbook;
    bool RandomStart;
  };
  const Case cases[] = {
      {"frames over the life", 2000, {4, 4, 0}, true},
      {"frames at a rate", 2000, {8, 2, 30}, true},
      {"from the first frame", 1500, {3, 5, 7.5}, false},
      {"never dying", 0, {64, 64, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ParticleSystem system;
    system.MaxAge = c.MaxAge;
    system.Texture.Width = 256;
    system.Texture.Height = 128;
    Appearance& a = system.Appearance;
    // The two stops at 0.3 make a hard step in colour. The size stops start at 0.1 and end at 0.9,
    // so lives also run through the stretches before the first stop and after the last.
    a.ColorOverLife = {{0, 1, 1, 0.8, 1}, {0.3, 1, 0.6, 0.1, 0.9}, {0.3, 0.5, 0.5, 0.5, 0.5}, {1, 0.2, 0, 0, 0}};
    a.SizeOverLife = {{0.1, 0.5}, {0.2, 1.25}, {0.9, 0.3}};
    a.Flipbook = c.Flipbook;
    a.FlipbookRandomStart = c.RandomStart;
    a.Spin = {-180, 180, -400, 90};
    const ParticleLooks looks(system);
    std::vector<Particle> particles(kLookBatch);
    for (uint32_t round = 0; round < 40; ++round) {
      const Particle* batch[kLookBatch];
      for (size_t k = 0; k < kLookBatch; ++k) {
        Particle& p = particles[k];
        const uint32_t birth = round * kLookBatch + static_cast<uint32_t>(k);
        // Ages run from 1, since 0 marks a dead particle, up to MaxAge. With a MaxAge of 2000,
        // birth 1 gets 1 + 7919 % 2000 = 1920. A MaxAge of 0 needs its own modulus, or this would
        // divide by zero.
        p.Age = 1 + (birth * 7919u) % (c.MaxAge == 0 ? 1000000 : c.MaxAge);
        p.LookNumber = AppearanceNumber(3, birth);
        batch[k] = &p;
      }
      SquareLooks got;
      looks.Of(batch, kLookBatch, got);
      for (size_t k = 0; k < kLookBatch; ++k) {
        const Particle& p = particles[k];
        const double f = LifeFraction(p.Age, c.MaxAge), age = AgeSeconds(p.Age);
        const ColorRGBA color = ColorAt(a.ColorOverLife, f);
        const double channels[4] = {color.R, color.G, color.B, color.A};
        // Half a step is what rounding to a whole 0 to 255 value may cost: a channel of 0.5 is
        // 127.5, and both 127 and 128 pass.
        for (int ch = 0; ch < 4; ++ch) ASSERT_NEAR(got.Rgba[k][ch], channels[ch] * 255, 0.5 + 1e-9) << "age " << p.Age;
        const uint32_t frame = FrameAt(a.Flipbook, a.FlipbookRandomStart, age, f, p.LookNumber);
        ASSERT_EQ(got.Cells[k], CellOf(a.Flipbook, frame, 256, 128)) << "age " << p.Age;
        const double scale = SizeFactorAt(a.SizeOverLife, f);
        const double radians = std::fmod(SpinAngleAt(a.Spin, age, p.LookNumber), 360.0) * (Pi / 180);
        // The scale reaches 1.25, so a sine or cosine off by 4e-7 is off by 5e-7 here, still
        // within the limit.
        ASSERT_NEAR(got.ScaledCos[k], scale * std::cos(radians), 1e-6) << "age " << p.Age;
        ASSERT_NEAR(got.ScaledSin[k], scale * std::sin(radians), 1e-6) << "age " << p.Age;
      }
    }
  }
}

// A batch may hold fewer than kLookBatch particles. With no colour stops the square is opaque
// white, and the lone size stop gives 2 at whatever life fraction age 77 works out to.
TEST(ParticleLook, UnusedPartsLeaveTheSquareAsItWas) {
  ParticleSystem system;
  system.Appearance.Spin = {0, 0, 0, 0};
  system.Appearance.SizeOverLife = {{0, 2}};
  const ParticleLooks looks(system);
  Particle p;
  p.Age = 77;
  const Particle* batch[] = {&p};
  SquareLooks got;
  looks.Of(batch, 1, got);
  EXPECT_EQ(got.Rgba[0][0], 255);
  EXPECT_EQ(got.Rgba[0][3], 255);
  EXPECT_EQ(got.Cells[0], FrameCell{});
  EXPECT_EQ(got.ScaledCos[0], 2);
  EXPECT_EQ(got.ScaledSin[0], 0);
}

}  // namespace
