/*
 * Checks how a pool of particles is cut into separate draws and how the view volume decides what
 * lies inside it. ClipRuns takes one inside flag per item, in order, and TakeDrawStarts gives the
 * indexes where draws begin and resets it. That part is plain counting and needs no GL; the
 * ViewVolume tests read GL's current matrices, so those must be set before OfCurrentMatrices is
 * called.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "OffscreenFixture.h"
#include "render/ClipRuns.h"

namespace {

struct Stretch {
  size_t count;
  bool inside;
};

std::vector<size_t> DrawStartsOf(const std::vector<Stretch>& stretches) {
  ClipRuns runs;
  for (const Stretch& s : stretches) {
    for (size_t i = 0; i < s.count; ++i) runs.Add(s.inside);
  }
  return runs.TakeDrawStarts();
}

}  // namespace

TEST(ClipRunsTest, DrawsStartWhereLongInsideStretchesBeginAndEnd) {
  struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    std::vector<size_t> starts;
  };
  // 1024 items stay one draw although their inside stretches are long, while about 2000 are split.
  // An inside stretch needs 64 items for a draw of its own: in the last case the 63 merge with the
  // outside items around them, 1000 + 10 + 63 + 5 = 1078, where the stretch of 64 starts.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"a small pool is one draw", {{500, true}, {24, false}, {500, true}}, {0}},
      {"a large pool wholly inside", {{3000, true}}, {0}},
      {"a large pool wholly outside", {{3000, false}}, {0}},
      {"inside, outside, inside", {{1000, true}, {1, false}, {1000, true}}, {0, 1000, 1001}},
      {"short inside stretches stay with the outside ones",
       {{100, false}, {900, true}, {10, false}, {63, true}, {5, false}, {64, true}, {900, false}},
       {0, 100, 1000, 1078, 1142}},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawStartsOf(c.stretches), c.starts) << c.name;

  // Taking the starts begins a new frame.
  ClipRuns runs;
  for (int i = 0; i < 2000; ++i) runs.Add(i != 7);
  EXPECT_EQ(runs.TakeDrawStarts(), (std::vector<size_t>{0, 8}));  // 7 inside are too few for a draw
  runs.Add(true);
  EXPECT_EQ(runs.TakeDrawStarts(), (std::vector<size_t>{0}));
}

TEST_F(OffscreenTest, ViewVolumeHoldsOnlySquaresSurelyInside) {
  // Clip space = the scene: identity matrices.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const ViewVolume identity = ViewVolume::OfCurrentMatrices();
  // The reach belongs to the square's two half-edges, not its place, so one serves many centres.
  // With half-edges of 0.5, a centre at 0.49 puts a corner at 0.99 and is held, while 0.4999 puts
  // it at 0.9999, too near the edge to count.
  const ViewVolume::Reach half = identity.ReachOf(Vec3(0.5, 0, 0), Vec3(0, 0.5, 0));
  struct Case {
    Vec3 centre;
    bool holds;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},       {{0.49, -0.49, 0.9}, true}, {{0.6, 0, 0}, false},
      {{0, -0.6, 0}, false},   {{0, 0, 1.5}, false},       {{0, 0, -0.9995}, false},  // within the margin
      {{0.4999, 0, 0}, false},  // a corner within the margin of the edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(identity.Holds(c.centre, half), c.holds) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
  }

  // A camera's view: in front of it, to the side, behind it.
  Camera.Eye = Vec3(20, 0, 0);
  Camera.Up = Vec3(0, 0, 1);
  Camera.Apply();
  const ViewVolume view = ViewVolume::OfCurrentMatrices();
  const ViewVolume::Reach square = view.ReachOf(Vec3(0, 1, 0), Vec3(0, 0, 1));
  EXPECT_TRUE(view.Holds(Vec3(0, 0, 0), square));
  EXPECT_FALSE(view.Holds(Vec3(0, 8, 0), square));    // its right edge past the view's (8.28)
  EXPECT_FALSE(view.Holds(Vec3(40, 0, 0), square));   // behind the eye
}

TEST_F(OffscreenTest, ViewVolumeHoldsBoxesWhoseEveryCornerIsInside) {
  Camera.Eye = Vec3(20, 0, 0);
  Camera.Up = Vec3(0, 0, 1);
  Camera.Apply();
  const ViewVolume view = ViewVolume::OfCurrentMatrices();
  const double nan = std::nan("");
  struct Case {
    Vec3 low, high;
    bool holds;
    const char* what;
  };
  // Perspective narrows the view towards the eye. A side at y = 8 fits at x = 0, but at x = 2 the
  // half-width is only 18 * tan(22.5°), about 7.46, so the near corners are out. The empty box has
  // low above high and must not count as held.
  const Case cases[] = {
      {{-2, -2, -2}, {2, 2, 2}, true, "around the middle"},
      {{-2, -2, -2}, {2, 8, 2}, false, "one side past the view's right edge (8.28 at x = 0)"},
      {{-2, -2, -2}, {2, 2, 20}, false, "past the top"},
      {{-2, -2, -2}, {30, 2, 2}, false, "reaching behind the eye"},
      {{35, -1, -1}, {40, 1, 1}, false, "wholly behind the eye"},
      {{-2, -2, nan}, {2, 2, 2}, false, "a corner that is not a number"},
      {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, false, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(view.HoldsBox(c.low, c.high), c.holds) << c.what;
}
