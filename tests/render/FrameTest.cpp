#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "OffscreenFixture.h"
#include "sim/ParticleSystem.h"

namespace {

const Rgb kBackground{192, 192, 192};
const Rgb kWhite{255, 255, 255};

// Window coordinates of a world point seen from the fitted camera (eye on +X
// looking at the origin, +Z up, so screen right is +Y), worked out by hand.
std::array<double, 2> ProjectFromPlusX(const Vec3& p, double eyeX, double fovY, int size) {
  const double depth = eyeX - p.x;
  const double halfHeight = std::tan(fovY / 2 * Pi / 180) * depth;
  return {(p.y / halfHeight + 1) / 2 * size, (p.z / halfHeight + 1) / 2 * size};
}

bool WhiteNear(const std::vector<Rgb>& pixels, int size, double x, double y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      if (px < 0 || py < 0 || px >= size || py >= size) continue;
      if (pixels[static_cast<size_t>(py) * size + px] == kWhite) return true;
    }
  }
  return false;
}

}  // namespace

TEST_F(OffscreenTest, InitialStateAndDefaultBackground) {
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(clear[i], 0.753, 0.001);
  EXPECT_EQ(clear[3], 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(IntegerState(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_EQ(IntegerState(GL_SHADE_MODEL), GL_FLAT);
  EXPECT_EQ(IntegerState(GL_UNPACK_ALIGNMENT), 1);
  EXPECT_EQ(IntegerState(GL_PACK_ALIGNMENT), 1);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 24);

  ClearFrame();
  for (const Rgb& p : AllPixels()) ASSERT_EQ(p, kBackground);
}

TEST_F(OffscreenTest, CameraApplyLeavesTheModelViewMatrixCurrent) {
  Frame.Resize(120, 80);
  GLint mode = 0, viewport[4] = {};
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(viewport[2], 120);
  EXPECT_EQ(viewport[3], 80);
  // The look-at of the default camera (eye (10,0,0), up +Y) moves the
  // origin 10 units in front of the eye.
  GLdouble modelView[16] = {};
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_NEAR(modelView[14], -10, 1e-6);
}

TEST_F(OffscreenTest, NewDocumentBoxFromTheFittedCamera) {
  ParticleSystem system;
  system.SetSize(Vec3(20, 20, 20));
  Frame.ShowEffect(system);
  Frame.DrawFrame({.ShowBoundingBox = true, .ShowParticleEffect = false, .BoxHalfExtents = {10, 10, 10}}, system);
  const std::vector<Rgb> pixels = AllPixels();

  for (const Rgb& p : pixels) ASSERT_TRUE(p == kWhite || p == kBackground);
  const double h = 10;
  const double corners[8][3] = {{h, h, h},   {h, h, -h},   {h, -h, h},   {h, -h, -h},
                                {-h, h, h},  {-h, h, -h},  {-h, -h, h},  {-h, -h, -h}};
  // Every edge joins two corners that differ in one coordinate; its middle
  // must be drawn white.
  int edges = 0;
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      int differing = 0;
      for (int k = 0; k < 3; ++k) differing += corners[a][k] != corners[b][k];
      if (differing != 1) continue;
      ++edges;
      const Vec3 middle((corners[a][0] + corners[b][0]) / 2, (corners[a][1] + corners[b][1]) / 2,
                        (corners[a][2] + corners[b][2]) / 2);
      const auto w = ProjectFromPlusX(middle, Camera.Eye.x, Camera.FovY, kSize);
      EXPECT_TRUE(WhiteNear(pixels, kSize, w[0], w[1]))
          << "edge middle " << middle.x << "," << middle.y << "," << middle.z;
    }
  }
  EXPECT_EQ(edges, 12);
  EXPECT_EQ(pixels[static_cast<size_t>(kSize / 2) * kSize + kSize / 2], kBackground);
  // The near face reaches almost to the frame's border; the far face's
  // square sits well inside it.
  const PixelBounds bounds = BoundsOfChange(pixels, kSize, kBackground);
  const auto nearCorner = ProjectFromPlusX(Vec3(h, h, h), Camera.Eye.x, Camera.FovY, kSize);
  EXPECT_NEAR(bounds.MaxX, nearCorner[0], 1.5);
  EXPECT_NEAR(bounds.MaxY, nearCorner[1], 1.5);
  EXPECT_NEAR(bounds.MinX, kSize - nearCorner[0], 1.5);
}

TEST_F(OffscreenTest, SceneSwitchesAndTimingHooks) {
  ParticleSystem system;
  system.NumParticles = system.NumInitialParticles = 1;
  system.SetSize(Vec3(20, 20, 20));
  system.Restart();
  Frame.ShowEffect(system);

  std::vector<char> calls;
  const RenderTimingHooks hooks{[&] { calls.push_back('['); }, [&] { calls.push_back(']'); }};
  Frame.DrawFrame({.ShowBoundingBox = false, .ShowParticleEffect = false}, system, hooks);
  for (const Rgb& p : AllPixels()) ASSERT_EQ(p, kBackground);
  EXPECT_TRUE(calls.empty());

  Frame.DrawFrame({.ShowBoundingBox = false, .ShowParticleEffect = true}, system, hooks);
  EXPECT_EQ(calls, (std::vector<char>{'[', ']'}));
  EXPECT_GT(BoundsOfChange(AllPixels(), kSize, kBackground).Count, 0);
}

TEST_F(OffscreenTest, ANewBackgroundClearsTheNextFrame) {
  ParticleSystem system;
  Frame.SetBackground({10, 20, 200});
  Frame.DrawFrame({.ShowBoundingBox = false, .ShowParticleEffect = false}, system);
  for (const Rgb& p : AllPixels()) ASSERT_EQ(p, (Rgb{10, 20, 200}));
}

// An image read before the system was attached (the viewer reads the file
// named on its command line before its window has a context) gets its
// texture object on Attach; after Detach the object stays with the context.
TEST_F(OffscreenTest, AttachMakesTheTextureObjectOfAnImageReadBefore) {
  ParticleSystem system;
  system.Texture.Width = system.Texture.Height = 1;
  system.Texture.BytesPerPixel = 3;
  system.Texture.Pixels = std::make_unique<uint8_t[]>(3);
  ASSERT_EQ(system.TextureName, 0u);
  Frame.Attach(system);
  const GLuint name = system.TextureName;
  EXPECT_NE(name, 0u);
  EXPECT_TRUE(glIsTexture(name));

  Frame.Detach(system);
  system.ResetToDefaults();
  EXPECT_EQ(system.TextureName, 0u);
  EXPECT_TRUE(glIsTexture(name));
}

TEST(OffscreenContext, TwoContextsLiveSideBySide) {
  std::string error;
  auto first = std::make_unique<OffscreenContext>();
  ASSERT_TRUE(first->Create(8, 8, &error)) << error;
  OffscreenContext second;
  ASSERT_TRUE(second.Create(4, 2, &error)) << error;
  first.reset();  // must leave the second one current and working
  InitializeGLState(10, 20, 30);
  ClearFrame();
  const std::vector<uint8_t> rgb = second.ReadRgbTopDown();
  ASSERT_EQ(rgb.size(), 4u * 2 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    EXPECT_EQ(rgb[i], 10);
    EXPECT_EQ(rgb[i + 1], 20);
    EXPECT_EQ(rgb[i + 2], 30);
  }
  EXPECT_FALSE(second.Create(0, 5, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(second.IsCurrent());
}

namespace {

// Captures what GL rasterises, in order, through GL 1.1 feedback mode, and
// maps window coordinates back to the scene under identity matrices.
std::vector<GLfloat> Feedback(GLenum type, const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(4096);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  buffer.resize(count > 0 ? count : 0);
  return buffer;
}

}  // namespace

TEST_F(OffscreenTest, BoxEdgesInTheirFixedOrder) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const Vec3 h(0.5, 0.25, 0.75);
  const std::vector<GLfloat> fb = Feedback(GL_3D, [&] { DrawBoundingBox(h); });

  const int kEdges[12][2][3] = {
      {{+1, +1, +1}, {+1, +1, -1}}, {{+1, +1, +1}, {+1, -1, +1}}, {{+1, +1, +1}, {-1, +1, +1}},
      {{+1, -1, +1}, {+1, -1, -1}}, {{+1, +1, -1}, {+1, -1, -1}}, {{+1, -1, +1}, {-1, -1, +1}},
      {{-1, +1, +1}, {-1, +1, -1}}, {{-1, +1, +1}, {-1, -1, +1}}, {{+1, +1, -1}, {-1, +1, -1}},
      {{-1, -1, +1}, {-1, -1, -1}}, {{-1, +1, -1}, {-1, -1, -1}}, {{+1, -1, -1}, {-1, -1, -1}},
  };
  // Each line: a line token, then its two vertices (x, y, z).
  ASSERT_EQ(fb.size(), 12u * 7);
  for (int edge = 0; edge < 12; ++edge) {
    const GLfloat* record = &fb[edge * 7];
    EXPECT_TRUE(record[0] == GL_LINE_TOKEN || record[0] == GL_LINE_RESET_TOKEN) << "edge " << edge + 1;
    for (int end = 0; end < 2; ++end) {
      const GLfloat* v = record + 1 + 3 * end;
      const double x = v[0] / kSize * 2 - 1, y = v[1] / kSize * 2 - 1, z = v[2] * 2 - 1;
      EXPECT_NEAR(x, kEdges[edge][end][0] * h.x, 1e-4) << "edge " << edge + 1 << " end " << end;
      EXPECT_NEAR(y, kEdges[edge][end][1] * h.y, 1e-4) << "edge " << edge + 1 << " end " << end;
      EXPECT_NEAR(z, kEdges[edge][end][2] * h.z, 1e-4) << "edge " << edge + 1 << " end " << end;
    }
  }
}
