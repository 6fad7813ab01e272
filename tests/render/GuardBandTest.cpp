/*
 * Compares drawing under a GuardBand with drawing in the plain viewport. The band changes GL state
 * when constructed and puts it back when destroyed, so each test limits its effect by the object's
 * scope. The fixture sets one of three viewports and a fixed projection, Draw renders the same fan
 * with or without the band, and the tests compare pixels or state. The glew.h header must come
 * before any header that includes gl.h, or it stops the compile.
 */
#include <GL/glew.h>

#include <array>
#include <cmath>

#include "OffscreenFixture.h"
#include "render/GuardBand.h"

// The wider viewport must give the very pixels of the real one: the same
// window coordinates, and nothing drawn outside the real viewport.

namespace {

constexpr GLint kWhole = 200;  // OffscreenTest's framebuffer

struct ViewportCase {
  const char* name;
  GLint x, y, width, height;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of raw bytes.
void PrintTo(const ViewportCase& c, std::ostream* out) { *out << c.name; }

class GuardBandTest : public OffscreenTest, public ::testing::WithParamInterface<ViewportCase> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    static_assert(kWhole == kSize);
    const ViewportCase& c = GetParam();
    glViewport(c.x, c.y, c.width, c.height);
    // Draw clears only the colour buffer. With the depth test on, the second fan would meet the
    // first one's equal depths and fail GL_LESS.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The frustum is off centre on purpose for the comparison: a widening that assumed a symmetric
    // one would shift the picture.
    glFrustum(-0.7, 0.9, -0.55, 0.6, 1, 30);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.13, -0.21, -5);
    glRotated(23, 0.3, 1, 0.2);
  }

  // A fan of smooth-shaded triangles whose corners reach `reach` times the
  // view's half-width at depth 5 from its middle (under 1: all inside).
  static void DrawFan(double reach) {
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 40; ++k) {
      // Forty steps of 0.157 make one full turn of about 6.28, and each triangle spans 0.11, which
      // leaves gaps and so many edges to compare.
      const double a = k * 0.157, b = a + 0.11;
      glColor3ub(static_cast<GLubyte>(40 + 5 * k), static_cast<GLubyte>(250 - 6 * k), 90);
      glVertex3d(0.01 * k, -0.02 * k, 0.1);
      glColor3ub(200, static_cast<GLubyte>(3 * k), static_cast<GLubyte>(255 - 4 * k));
      glVertex3d(reach * 3 * std::cos(a), reach * 2.6 * std::sin(a), -0.3);
      glColor3ub(static_cast<GLubyte>(7 * k), 120, static_cast<GLubyte>(6 * k));
      glVertex3d(reach * 2.8 * std::cos(b), reach * 2.9 * std::sin(b), 0.2);
    }
    glEnd();
  }

  std::vector<Rgb> Draw(double reach, bool widened) {
    // 0.75 * 255 = 191.25 is stored as 191, the background the tests count against. Clearing comes
    // before the band because glClear ignores the viewport but obeys a scissor.
    glClearColor(0.75f, 0.75f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (widened) {
      GuardBand band;
      // With a factor of 1 both pictures would be drawn alike and the comparison would prove
      // nothing.
      EXPECT_GT(band.Factor(), 1) << "Mesa takes these viewports";
      DrawFan(reach);
    } else {
      DrawFan(reach);
    }
    return AllPixels();
  }
};

TEST_P(GuardBandTest, SamePixelsAsTheViewportItWidens) {
  const std::vector<Rgb> plain = Draw(0.3, false);
  const std::vector<Rgb> widened = Draw(0.3, true);
  size_t drawn = 0;
  for (const Rgb& p : plain) drawn += p != Rgb{191, 191, 191};
  // A viewport of one pixel has a single sample point, which this small fan need not cover.
  if (GetParam().width > 1) {
    EXPECT_GT(drawn, 0u);
  }
  size_t differing = 0;
  for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != widened[i];
  EXPECT_EQ(differing, 0u);
}

TEST_P(GuardBandTest, DrawsNothingOutsideTheViewport) {
  const ViewportCase& c = GetParam();
  // A reach of 3 puts corners about 9 units out, where the view's half-width at depth 5 is 4, so
  // the fan spills far past the viewport.
  const std::vector<Rgb> pixels = Draw(3, true);
  size_t outside = 0, inside = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool in = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
      const bool drawn = pixels[static_cast<size_t>(y) * kSize + x] != Rgb{191, 191, 191};
      (in ? inside : outside) += drawn;
    }
  }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 0u);
}

TEST_P(GuardBandTest, PutsBackTheViewportScissorAndProjection) {
  std::array<GLint, 4> viewportBefore{}, scissorBefore{}, viewportAfter{}, scissorAfter{};
  std::array<GLdouble, 16> projectionBefore{}, projectionAfter{};
  glGetIntegerv(GL_VIEWPORT, viewportBefore.data());
  glGetIntegerv(GL_SCISSOR_BOX, scissorBefore.data());
  glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore.data());
  // A mode other than the one the band leaves current shows that the caller's own mode comes back.
  glMatrixMode(GL_TEXTURE);
  {
    GuardBand band;
    EXPECT_EQ(IntegerState(GL_MATRIX_MODE), GL_MODELVIEW);
  }
  glGetIntegerv(GL_VIEWPORT, viewportAfter.data());
  glGetIntegerv(GL_SCISSOR_BOX, scissorAfter.data());
  glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter.data());
  EXPECT_EQ(viewportAfter, viewportBefore);
  EXPECT_EQ(scissorAfter, scissorBefore);
  // The comparison is exact, so undoing the widening by a further multiplication could fail
  // through rounding.
  EXPECT_EQ(projectionAfter, projectionBefore);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(IntegerState(GL_MATRIX_MODE), GL_TEXTURE);
  glMatrixMode(GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(Viewports, GuardBandTest,
                         ::testing::Values(ViewportCase{"whole", 0, 0, kWhole, kWhole},
                                           ViewportCase{"odd_and_offset", 13, 27, 101, 77},
                                           ViewportCase{"one_pixel", 50, 60, 1, 1}));

}  // namespace

// A scissor in use is left alone: nothing is widened.
TEST_F(OffscreenTest, GuardBandLeavesAScissorInUseAlone) {
  glEnable(GL_SCISSOR_TEST);
  GuardBand band;
  EXPECT_EQ(band.Factor(), 1);
  glDisable(GL_SCISSOR_TEST);
}
