// Particles drawn with their appearance: colour, size, flipbook frame and
// turn of one particle at known ages, and the state the drawing leaves.

#include <array>
#include <set>
#include <vector>

#include "ParticleFixture.h"
#include "sim/ParticleSystem.h"

namespace {

// An image of `side` x `side` texels whose four quarters have one colour
// each, given as seen: top left, top right, bottom left, bottom right.
std::vector<uint8_t> Quarters(int side, const std::array<Rgb, 4>& seen) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < side; ++y) {  // bottom row first
    for (int x = 0; x < side; ++x) {
      const bool top = y >= side / 2, right = x >= side / 2;
      const Rgb& c = seen[(top ? 0 : 2) + (right ? 1 : 0)];
      pixels.insert(pixels.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])});
    }
  }
  return pixels;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

void ExpectNear(const Rgb& got, const Rgb& expected, int tolerance, const std::string& what) {
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_NEAR(got[channel], expected[channel], tolerance) << what << ", channel " << channel;
  }
}

}  // namespace

TEST_F(ParticleTest, ColourOverLifeTintsAndFades) {
  struct Case {
    const char* Name;
    BlendMode Blend;
    std::vector<ColorStop> Stops;
    uint32_t MaxAge, Age;
    Rgb Expected;  // the middle of the square, untextured (white) over the 192 grey
  };
  const std::vector<ColorStop> redToBlue = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 1}};
  const std::vector<ColorStop> fadeOut = {{0, 1, 1, 1, 1}, {1, 1, 1, 1, 0}};
  const Case cases[] = {
      {"a tint", BlendMode::Transparent, {{0, 1, 0.5, 0, 1}}, 0, 700, {255, 128, 0}},
      {"red at birth", BlendMode::Transparent, redToBlue, 1000, 1, {255, 0, 0}},
      {"half way to blue", BlendMode::Transparent, redToBlue, 1000, 500, {128, 0, 128}},
      {"blue at the end", BlendMode::Transparent, redToBlue, 1000, 1000, {0, 0, 255}},
      {"never dying: the first stop", BlendMode::Transparent, redToBlue, 0, 900000, {255, 0, 0}},
      {"transparent fades", BlendMode::Transparent, fadeOut, 1000, 750, {207, 207, 207}},
      {"transparent faded out", BlendMode::Transparent, fadeOut, 1000, 1000, {192, 192, 192}},
      {"additive adds the colour", BlendMode::Additive, {{0, 0.2, 0.1, 0, 1}}, 0, 1, {243, 218, 192}},
      {"additive dims with alpha", BlendMode::Additive, {{0, 0.2, 0.2, 0.2, 0.5}}, 0, 1, {218, 218, 218}},
  };
  for (const Case& c : cases) {
    System.SetBlend(c.Blend);
    System.Appearance.ColorOverLife = c.Stops;
    System.MaxAge = c.MaxAge;
    System.ParticleAt(0).Age = c.Age;
    DrawFrame();
    ExpectNear(PixelAt(100, 100), c.Expected, 1, c.Name);
  }
}

TEST_F(ParticleTest, SizeOverLifeMultipliesTheSize) {
  struct Case {
    std::vector<SizeStop> Stops;
    uint32_t MaxAge, Age;
    double EndSize;
    int Side;  // pixels; a half size of 1 unit is 12.07 pixels
  };
  const Case cases[] = {
      {{{0, 2}}, 0, 1, 1, 48},
      {{{0, 0}, {1, 2}}, 1000, 500, 1, 24},
      {{{0, 0}, {1, 2}}, 1000, 1000, 1, 48},
      {{{0, 1}, {1, 2}}, 1000, 500, 3, 72},  // a size of 2 from start to end, times 1.5
      {{{0, 0}}, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    System.Appearance.SizeOverLife = c.Stops;
    System.MaxAge = c.MaxAge;
    System.ParticleEndSize = c.EndSize;
    System.ParticleAt(0).Age = c.Age;
    const PixelBounds b = BoundsOfChange(DrawFrame(), kSize, kBackground);
    EXPECT_EQ(b.Count == 0 ? 0 : b.Width(), c.Side) << "age " << c.Age;
    EXPECT_EQ(b.Count == 0 ? 0 : b.Height(), c.Side) << "age " << c.Age;
  }
}

// A 2 x 2 atlas of solid frames: each frame fills the whole square, with no
// texel of a neighbour bleeding in at its rim.
TEST_F(ParticleTest, FlipbookFramesOfATwoByTwoAtlas) {
  SetTexture(8, 8, 3, Quarters(8, {kRed, kGreen, kBlue, kWhite}));
  System.SetBlend(BlendMode::Transparent);
  System.Appearance.Flipbook = {2, 2, 0};
  System.MaxAge = 1000;
  const struct {
    uint32_t Age;
    Rgb Expected;
  } cases[] = {{1, kRed}, {300, kGreen}, {600, kBlue}, {1000, kWhite}};
  for (const auto& c : cases) {
    System.ParticleAt(0).Age = c.Age;
    const std::vector<Rgb> pixels = DrawFrame();
    // Inside the square's rim, where GL_CLAMP filters in the border colour.
    for (int y = 90; y <= 109; ++y) {
      for (int x = 90; x <= 109; ++x) {
        const Rgb& p = pixels[static_cast<size_t>(y) * kSize + x];
        ASSERT_EQ(p, c.Expected) << "age " << c.Age << " at " << x << "," << y;
      }
    }
  }
  // At a rate, looping.
  System.Appearance.Flipbook = {2, 2, 10};
  System.ParticleAt(0).Age = 500;  // frame 5 of a loop of 4
  DrawFrame();
  EXPECT_EQ(PixelAt(100, 100), kGreen);
}

TEST_F(ParticleTest, SpinTurnsTheSquareCounterClockwise) {
  // Top half red, bottom half blue, as seen on an unturned square.
  SetTexture(8, 8, 3, Quarters(8, {kRed, kRed, kBlue, kBlue}));
  System.SetBlend(BlendMode::Transparent);
  struct Case {
    const char* Name;
    SpinRange Spin;
    uint32_t Age;
    int RedX, RedY;  // where the texture's top half points on the screen
  };
  const Case cases[] = {
      {"unturned", {0, 0, 0, 0}, 1, 0, 1},
      {"a quarter turn", {90, 90, 0, 0}, 1, -1, 0},
      {"a quarter turn back", {-90, -90, 0, 0}, 1, 1, 0},
      {"half a turn from the speed", {0, 0, 90, 90}, 2000, 0, -1},
      {"three quarters, start and speed", {-90, -90, -90, -90}, 1000, 0, -1},
  };
  for (const Case& c : cases) {
    System.Appearance.Spin = c.Spin;
    System.ParticleAt(0).Age = c.Age;
    DrawFrame();
    // 8 pixels from the middle of the square (between pixels 99 and 100).
    ExpectNear(PixelAt(100 + 8 * c.RedX - (c.RedX < 0), 100 + 8 * c.RedY - (c.RedY < 0)), kRed, 0, c.Name);
    ExpectNear(PixelAt(100 - 8 * c.RedX - (c.RedX > 0), 100 - 8 * c.RedY - (c.RedY > 0)), kBlue, 0, c.Name);
  }
}

TEST_F(ParticleTest, AppearanceLeavesTheStateThatPlainDrawingLeaves) {
  SetTexture(1, 1, 3, {10, 20, 30});
  System.Appearance.ColorOverLife = {{0, 0.2, 0.4, 0.6, 0.5}};
  System.Appearance.Spin = {10, 10, 0, 0};
  glColor3ub(1, 2, 3);
  DrawFrame();
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  for (GLfloat channel : colour) EXPECT_EQ(channel, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_EQ(IntegerState(GL_ARRAY_BUFFER_BINDING), 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(IntegerState(GL_BLEND_DST), GL_ONE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The box drawn next is white again.
  System.Appearance = {};
  Frame.DrawFrame({.ShowBoundingBox = true, .ShowParticleEffect = true}, System);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
}

// A depth-sorted pool reorders itself at every period; each particle keeps
// its own start frame and turn whatever pool position it moves to.
TEST_F(ParticleTest, ParticlesKeepTheirLookWhenSortingMovesThem) {
  // A 2 x 2 atlas; each frame coloured in its top half, white below, so
  // that a turn shows too.
  std::vector<uint8_t> pixels;
  const Rgb colours[2][2] = {{kRed, kGreen}, {kBlue, {255, 255, 0}}};  // [top row][column]
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool topHalfOfCell = (y % 4) >= 2;
      const Rgb& c = topHalfOfCell ? colours[y < 4 ? 1 : 0][x / 4] : kWhite;
      pixels.insert(pixels.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])});
    }
  }
  SetTexture(8, 8, 3, pixels);
  System.SetBlend(BlendMode::Transparent);
  System.DepthSorted = true;
  System.SetUpdateForce(Vec3());
  System.NumParticles = System.NumInitialParticles = 6;
  System.Restart();
  for (uint32_t i = 0; i < 6; ++i) {
    Particle& p = System.ParticleAt(i);
    p.Position = p.Previous = Vec3(-5.0 + 2 * i, -6.25 + 2.5 * i, i % 2 == 0 ? -3 : 3);
  }
  System.Appearance.Flipbook = {2, 2, 0};
  System.Appearance.FlipbookRandomStart = true;
  System.Appearance.Spin = {0, 360, 0, 0};
  System.ParticleStartSize = System.ParticleEndSize = 0.9;

  auto poolOrder = [&] {
    std::vector<uint32_t> order;
    for (size_t i = 0; i < System.PoolSize(); ++i) order.push_back(System.RecordIndexAt(i));
    return order;
  };
  System.Update(50);
  const std::vector<uint32_t> firstOrder = poolOrder();
  const std::vector<Rgb> first = DrawFrame();
  // Sorted along the opposite axis for one period, then drawn from the same
  // camera again.
  System.SetViewOrientation(Vec3(1, 0, 0), Vec3(0, 0, 1));
  System.Update(50);
  RefreshOrientation(Camera, System);
  ASSERT_NE(poolOrder(), firstOrder) << "the sort did not move the particles";
  EXPECT_EQ(DrawFrame(), first);

  std::set<Rgb> shown(first.begin(), first.end());
  EXPECT_GE(shown.size(), 5u) << "the particles should not all look alike";
}
