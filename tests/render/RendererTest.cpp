#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "ParticleFixture.h"
#include "render/ParticleRenderer.h"
#include "render/ParticleVertexBuffer.h"
#include "image/GLTexture.h"
#include "sim/ParticleSystem.h"

TEST_F(ParticleTest, ParticleAtTheOriginCoversItsCornerSquare) {
  const PixelBounds b = BoundsOfChange(DrawFrame(), kSize, kBackground);
  // Edges at 100 -/+ 12.07: pixel centres 88.5 .. 111.5 lie inside.
  EXPECT_EQ(b.MinX, 88);
  EXPECT_EQ(b.MaxX, 111);
  EXPECT_EQ(b.MinY, 88);
  EXPECT_EQ(b.MaxY, 111);
  EXPECT_EQ(b.Count, 24 * 24);
  // No texture: plain white added to the grey.
  EXPECT_EQ(PixelAt(100, 100), (Rgb{255, 255, 255}));
}

TEST_F(ParticleTest, SizeFollowsAge) {
  struct Case {
    uint32_t maxAge, age;
    double startSize, endSize;
    int side;  // pixels
  };
  // Half sizes 1, 2 and 3 units: 12.07, 24.14 and 36.21 pixels.
  const Case cases[] = {
      {0, 500, 1, 3, 24},  {1000, 500, 1, 3, 48}, {1000, 1000, 1, 3, 72},
      {1000, 1, 1, 3, 24}, {1000, 500, 3, 1, 48},
  };
  for (const Case& c : cases) {
    System.MaxAge = c.maxAge;
    System.ParticleStartSize = c.startSize;
    System.ParticleEndSize = c.endSize;
    System.ParticleAt(0).Age = c.age;
    const PixelBounds b = BoundsOfChange(DrawFrame(), kSize, kBackground);
    EXPECT_EQ(b.Width(), c.side) << "max age " << c.maxAge << " age " << c.age;
    EXPECT_EQ(b.Height(), c.side) << "max age " << c.maxAge << " age " << c.age;
  }
}

TEST_F(ParticleTest, BlendModesAgainstTheTexture) {
  struct Case {
    BlendMode blend;
    std::array<uint8_t, 4> texel;  // RGBA
    int expected;                  // every channel of the covered pixels
  };
  const Case cases[] = {
      {BlendMode::Additive, {255, 255, 255, 0}, 192},     // invisible
      {BlendMode::Transparent, {255, 255, 255, 0}, 192},  // invisible
      {BlendMode::Additive, {255, 255, 255, 255}, 255},   // saturates
      {BlendMode::Transparent, {255, 255, 255, 255}, 255},
      {BlendMode::Additive, {40, 40, 40, 255}, 232},  // 192 + 40
      {BlendMode::Transparent, {40, 40, 40, 255}, 40},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4 * 4; ++i) pixels.insert(pixels.end(), c.texel.begin(), c.texel.end());
    SetTexture(4, 4, 4, pixels);
    System.SetBlend(c.blend);
    DrawFrame();
    // The inner part of the square: at its rim GL_CLAMP filters in the
    // texture's border colour.
    for (int y = 95; y <= 105; y += 5) {
      for (int x = 95; x <= 105; x += 5) {
        const Rgb p = PixelAt(x, y);
        for (int channel : p) {
          ASSERT_NEAR(channel, c.expected, 1)
              << "blend " << static_cast<int>(c.blend) << " texel " << int(c.texel[0]) << "/"
              << int(c.texel[3]) << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ParticleTest, TextureCornersLandOnTheSquaresCorners) {
  // 2 x 2 RGB image, bottom row first: red, green / blue, white.
  SetTexture(2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  System.SetBlend(BlendMode::Transparent);
  struct Case {
    OrientationType orientation;
    Vec3 direction;  // the particle's line of motion (Local only)
    // Where the texture's bottom-left, bottom-right, top-left, top-right
    // quarters appear, as the pixel at the middle of a quarter of the square.
    std::array<std::array<int, 2>, 4> quarters;
  };
  const int lo = 94, hi = 105;  // middles of the quarters of 88..111
  const Case cases[] = {
      // Screen-aligned: the image upright.
      {OrientationType::Camera, {0, 0, 1}, {{{lo, lo}, {hi, lo}, {lo, hi}, {hi, hi}}}},
      // Up edge along +Y (screen right): the image turned a quarter clockwise.
      {OrientationType::Local, {0, 1, 0}, {{{lo, hi}, {lo, lo}, {hi, hi}, {hi, lo}}}},
  };
  const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (const Case& c : cases) {
    System.OrientationType = c.orientation;
    System.ParticleAt(0).Direction = c.direction;
    RefreshOrientation(Camera, System);
    DrawFrame();
    for (int q = 0; q < 4; ++q) {
      const Rgb p = PixelAt(c.quarters[q][0], c.quarters[q][1]);
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(p[channel], expected[q][channel], 40)
            << "orientation " << static_cast<int>(c.orientation) << " quarter " << q;
      }
    }
  }
}

TEST_F(ParticleTest, DeadParticlesAndAShortPoolDrawNothingExtra) {
  System.ParticleAt(0).Age = 0;
  EXPECT_EQ(BoundsOfChange(DrawFrame(), kSize, kBackground).Count, 0);

  // NumParticles raised without a Restart: only the one slot exists.
  System.ParticleAt(0).Age = 1;
  System.NumParticles = 1000;
  EXPECT_EQ(BoundsOfChange(DrawFrame(), kSize, kBackground).Count, 24 * 24);

  System.FreeParticles();
  EXPECT_EQ(BoundsOfChange(DrawFrame(), kSize, kBackground).Count, 0);
}

TEST_F(ParticleTest, FramesReuseTheVertexBufferAsThePoolGrowsAndShrinks) {
  // Squares 24 pixels wide, 30 pixels apart along the screen's x axis.
  auto drawLiving = [&](uint32_t slots, uint32_t living) {
    System.NumParticles = System.NumInitialParticles = slots;
    System.Restart();
    for (uint32_t i = 0; i < slots; ++i) {
      Particle& p = System.ParticleAt(i);
      p.Position = Vec3(0, -5.0 + i * 2.5, 0);
      p.Age = i < living ? 1 : 0;
    }
    return BoundsOfChange(DrawFrame(), kSize, kBackground).Count;
  };
  struct Case { uint32_t slots, living; };
  const Case cases[] = {{1, 1}, {5, 5}, {5, 2}, {2, 1}, {5, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(drawLiving(c.slots, c.living), static_cast<int>(c.living) * 24 * 24)
        << c.slots << " slots, " << c.living << " living";
  }
}

TEST_F(ParticleTest, ALargePoolCutIntoSeveralDrawsLosesNoParticle) {
  // 3,000 slots in stretches: stacks of squares inside the view at four
  // places, and squares wholly outside it (to the right) between them.
  struct Stretch {
    uint32_t count;
    double y, z;  // 100 = outside
  };
  const Stretch stretches[] = {{200, -3, -3}, {50, 100, 0}, {900, 3, -3}, {1, 100, 0},
                               {10, -3, 3},   {700, 100, 0}, {1139, 3, 3}};
  System.NumParticles = System.NumInitialParticles = 3000;
  System.Restart();
  uint32_t slot = 0;
  for (const Stretch& s : stretches) {
    for (uint32_t i = 0; i < s.count; ++i, ++slot) {
      System.ParticleAt(slot).Position = Vec3(0, s.y, s.z);
      System.ParticleAt(slot).Age = 1;
    }
  }
  ASSERT_EQ(slot, 3000u);
  EXPECT_EQ(BoundsOfChange(DrawFrame(), kSize, kBackground).Count, 4 * 24 * 24);
}

TEST_F(ParticleTest, StateLeftBehind) {
  SetTexture(1, 1, 3, {10, 20, 30});
  const uint32_t name = System.TextureName;
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor3ub(1, 2, 3);
  System.SetBlend(BlendMode::Transparent);
  DrawFrame();

  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(IntegerState(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(IntegerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
  // Restored: texturing off, the previous binding, depth writes on.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_EQ(IntegerState(GL_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(IntegerState(GL_TEXTURE_BINDING_2D), 0);
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_EQ(depthMask, GL_TRUE);
  EXPECT_NE(name, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleTest, TextureObjectIsMadeAndDeleted) {
  SetTexture(3, 2, 4, std::vector<uint8_t>(3 * 2 * 4, 200));
  const GLuint first = System.TextureName;
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(glIsTexture(first));
  GLint value = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(static_cast<GLuint>(value), first);  // left bound
  const std::pair<GLenum, GLint> parameters[] = {
      {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
      {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
      {GL_TEXTURE_WRAP_S, GL_CLAMP},
      {GL_TEXTURE_WRAP_T, GL_CLAMP},
  };
  for (const auto& [name, expected] : parameters) {
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    EXPECT_EQ(value, expected) << "parameter 0x" << std::hex << name;
  }
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_MODULATE);
  // Non-power-of-two sides are scaled by GLU to a mipmapped RGBA texture.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
  EXPECT_TRUE(value == 4 || value == GL_RGBA || value == GL_RGBA8) << value;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
  EXPECT_GE(value, 1);

  // Replacing deletes the old object; ResetToDefaults deletes the new one.
  SetTexture(1, 1, 3, {1, 2, 3});
  const GLuint second = System.TextureName;
  EXPECT_FALSE(glIsTexture(first) && first != second);
  System.ResetToDefaults();
  EXPECT_EQ(System.TextureName, 0u);
  EXPECT_FALSE(glIsTexture(second));
}

TEST_F(ParticleTest, CornersAndTextureCoordinatesInOrder) {
  // Identity matrices: window coordinates map straight back to the scene.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  System.OrientationType = OrientationType::Camera;
  System.BillboardRight = Vec3(1, 0, 0);
  System.BillboardUp = Vec3(0, 1, 0);
  System.BillboardNormal = Vec3(0, 0, 1);
  System.ParticleStartSize = 0.5;
  System.ParticleAt(0).Position = Vec3(0.25, -0.125, 0);
  SetTexture(1, 1, 3, {255, 255, 255});

  std::vector<GLfloat> fb(4096);
  glFeedbackBuffer(static_cast<GLsizei>(fb.size()), GL_3D_COLOR_TEXTURE, fb.data());
  glRenderMode(GL_FEEDBACK);
  ParticleVertexBuffer vertices;
  Render(System, vertices);
  fb.resize(std::max(0, glRenderMode(GL_RENDER)));

  // Each vertex: x, y, z, RGBA, STRQ. Mesa hands the quad back as polygons
  // of its own splitting; every vertex must be one of the four corners with
  // its own texture coordinate, and every polygon must run counter-clockwise
  // seen from the normal's side (+Z), as the corners do.
  const std::array<double, 4> expected[4] = {
      {-0.25, -0.625, 0, 0}, {0.75, -0.625, 1, 0}, {0.75, 0.375, 1, 1}, {-0.25, 0.375, 0, 1}};
  std::set<int> cornersSeen;
  for (size_t i = 0; i < fb.size();) {
    ASSERT_EQ(fb[i], static_cast<GLfloat>(GL_POLYGON_TOKEN));
    const int n = static_cast<int>(fb[i + 1]);
    ASSERT_GE(n, 3);
    std::vector<std::array<double, 2>> polygon;
    for (int k = 0; k < n; ++k) {
      const GLfloat* v = &fb[i + 2 + 11 * k];
      const double x = v[0] / kSize * 2 - 1, y = v[1] / kSize * 2 - 1;
      polygon.push_back({x, y});
      int match = -1;
      for (int c = 0; c < 4; ++c) {
        if (std::fabs(x - expected[c][0]) < 1e-4 && std::fabs(y - expected[c][1]) < 1e-4) match = c;
      }
      ASSERT_NE(match, -1) << "vertex at " << x << "," << y << " is no corner";
      EXPECT_EQ(v[7], expected[match][2]) << "s at corner " << match;
      EXPECT_EQ(v[8], expected[match][3]) << "t at corner " << match;
      cornersSeen.insert(match);
    }
    double twiceArea = 0;
    for (int k = 0; k < n; ++k) {
      const auto& a = polygon[k];
      const auto& b = polygon[(k + 1) % n];
      twiceArea += a[0] * b[1] - b[0] * a[1];
    }
    EXPECT_GT(twiceArea, 0) << "polygon runs clockwise";
    i += 2 + 11 * n;
  }
  EXPECT_EQ(cornersSeen.size(), 4u);
}
