/*
 * Checks the plain functions that turn a particle's age, life fraction and appearance number into
 * its colour, size factor, flipbook frame, texture cell and spin angle. Most tests walk a table of
 * named cases whose expected values can be worked out by hand, and print the name on failure.
 * Random choices are derived from a number made of seed and birth, so those tests can ask for the
 * same start again and count how starts spread. The last tests cover when an appearance counts as
 * in use and which settings the rules refuse.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim/Appearance.h"

namespace {

// The fraction comes first, then red, green, blue and alpha. Copies of it form a valid list, since
// equal fractions are allowed, so nine of them break only the limit on the count.
const ColorStop kWhite{0, 1, 1, 1, 1};

struct ColorCase {
  const char* Name;
  std::vector<ColorStop> Stops;
  double F;
  ColorRGBA Expected;
};

// Between two stops each channel is interpolated linearly: a quarter into the fade green is 1 +
// 0.25 * (0 - 1) = 0.75. Outside the stops the nearest one holds.
TEST(Appearance, ColorFollowsTheStopsAroundTheLifeFraction) {
  const std::vector<ColorStop> fade = {{0, 1, 1, 1, 1}, {1, 1, 0, 0, 0}};
  // Two stops share the fraction 0.5, a span of no width. The later one must win there without a
  // division by that zero width.
  const std::vector<ColorStop> step = {{0, 0, 0, 1, 1}, {0.5, 0, 0, 1, 1}, {0.5, 1, 0, 0, 1}, {1, 1, 0, 0, 1}};
  const std::vector<ColorStop> inner = {{0.25, 0, 1, 0, 1}, {0.75, 0, 0, 1, 0.5}};
  const ColorCase cases[] = {
      {"no stops: white, opaque", {}, 0.3, {1, 1, 1, 1}},
      {"one stop tints the whole life", {{0.5, 1, 0.5, 0, 0.25}}, 0, {1, 0.5, 0, 0.25}},
      {"one stop after its fraction", {{0.5, 1, 0.5, 0, 0.25}}, 1, {1, 0.5, 0, 0.25}},
      {"start of a fade", fade, 0, {1, 1, 1, 1}},
      {"middle of a fade", fade, 0.5, {1, 0.5, 0.5, 0.5}},
      {"quarter of a fade", fade, 0.25, {1, 0.75, 0.75, 0.75}},
      {"end of a fade", fade, 1, {1, 0, 0, 0}},
      {"before the step", step, 0.49, {0, 0, 1, 1}},
      {"at the step: the later stop", step, 0.5, {1, 0, 0, 1}},
      {"after the step", step, 0.75, {1, 0, 0, 1}},
      {"before the first stop: the first", inner, 0.1, {0, 1, 0, 1}},
      {"after the last stop: the last", inner, 0.9, {0, 0, 1, 0.5}},
      {"between inner stops", inner, 0.5, {0, 0.5, 0.5, 0.75}},
  };
  for (const ColorCase& c : cases) {
    const ColorRGBA got = ColorAt(c.Stops, c.F);
    EXPECT_DOUBLE_EQ(got.R, c.Expected.R) << c.Name;
    EXPECT_DOUBLE_EQ(got.G, c.Expected.G) << c.Name;
    EXPECT_DOUBLE_EQ(got.B, c.Expected.B) << c.Name;
    EXPECT_DOUBLE_EQ(got.A, c.Expected.A) << c.Name;
  }
}

// The same interpolation as for colours. In the puff, 0.1 is half way from 0.5 to 1.5 and gives 1;
// 0.6 is half way from 1.5 down to 0 and gives 0.75.
TEST(Appearance, SizeFactorFollowsTheStops) {
  struct Case {
    const char* Name;
    std::vector<SizeStop> Stops;
    double F;
    double Expected;
  };
  const std::vector<SizeStop> grow = {{0, 0}, {1, 2}};
  const std::vector<SizeStop> puff = {{0, 0.5}, {0.2, 1.5}, {1, 0}};
  const Case cases[] = {
      {"no stops: 1", {}, 0.7, 1},
      {"one stop", {{0.3, 3}}, 0.9, 3},
      {"growing, a quarter in", grow, 0.25, 0.5},
      {"growing, at the end", grow, 1, 2},
      {"a puff rising", puff, 0.1, 1},
      {"a puff at its top", puff, 0.2, 1.5},
      {"a puff falling", puff, 0.6, 0.75},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SizeFactorAt(c.Stops, c.F), c.Expected) << c.Name;
}

// A maximum age of 0 means no death, and dividing by it has to be avoided. The fraction then stays
// 0, which keeps such particles at the start of their life. Ages are in milliseconds.
TEST(Appearance, LifeFractionIsZeroForParticlesThatNeverDie) {
  EXPECT_EQ(LifeFraction(500, 1000), 0.5);
  EXPECT_EQ(LifeFraction(1000, 1000), 1);
  EXPECT_EQ(LifeFraction(123456, 0), 0);
  EXPECT_EQ(AgeSeconds(1500), 1.5);
}

// A rate of 0 spreads the frames over the life: 0.1874 * 16 = 2.998 shows frame 2, and a fraction
// of 1 would give 16 but is held at 15. Any other rate uses the age and loops: 0.45 s at 10 frames
// a second is frame 4, which is 0 again in a grid of four.
TEST(Appearance, FlipbookFrames) {
  struct Case {
    const char* Name;
    FlipbookGrid Grid;
    double AgeSeconds, F;
    uint32_t Expected;
  };
  const FlipbookGrid overLife{4, 4, 0};
  const FlipbookGrid looping{2, 2, 10};
  const Case cases[] = {
      {"no flipbook", {1, 1, 0}, 3, 0.5, 0},
      {"over the life: start", overLife, 0, 0, 0},
      {"over the life: half way", overLife, 0, 0.5, 8},
      {"over the life: just before a frame", overLife, 0, 0.1874, 2},
      {"over the life: end", overLife, 0, 1, 15},
      {"at a rate: third frame", looping, 0.25, 0.9, 2},
      {"at a rate: loops", looping, 0.45, 0, 0},
      {"at a rate: a long life", looping, 1e6 + 0.15, 0, 1},
      {"one row at a rate", {8, 1, 24}, 1, 0, 0},
  };
  // With the random start off, the number 12345 must have no influence.
  for (const Case& c : cases) EXPECT_EQ(FrameAt(c.Grid, false, c.AgeSeconds, c.F, 12345), c.Expected) << c.Name;
}

// 1600 births over 16 frames average 100 per frame, and the limits of 60 and 140 leave about four
// standard deviations on either side.
TEST(Appearance, ARandomStartFrameIsFixedPerNumberAndSpreadOverTheFrames) {
  const FlipbookGrid grid{4, 4, 10};
  std::vector<int> starts(16);
  for (uint32_t birth = 0; birth < 1600; ++birth) {
    const uint32_t number = AppearanceNumber(1, birth);
    const uint32_t start = FrameAt(grid, true, 0, 0, number);
    // Stops the test before an out-of-range frame is used as an index into `starts`.
    ASSERT_LT(start, 16u);
    ++starts[start];
    // Frames go on from the start and loop.
    EXPECT_EQ(FrameAt(grid, true, 0.35, 0, number), (start + 3) % 16);
    // With a random start the frames over the life wrap as well, instead of stopping at the last:
    // from start 12, half a life later, (12 + 8) % 16 = 4.
    EXPECT_EQ(FrameAt({4, 4, 0}, true, 0, 0.5, number), (start + 8) % 16);
  }
  for (int count : starts) {
    EXPECT_GT(count, 60);
    EXPECT_LT(count, 140);
  }
}

// T grows upwards, so the top row has the larger values. Each cell is drawn in by half a texel,
// which keeps linear filtering from mixing in the neighbouring frame: on a 4 x 4 texture frame 0
// spans S 0 to 0.5, and 0.5 / 4 = 0.125 off each end leaves 0.125 to 0.375. A single frame keeps
// the whole texture, even with sides of 0.
TEST(Appearance, FrameCellsReadLeftToRightFromTheTopRow) {
  struct Case {
    const char* Name;
    FlipbookGrid Grid;
    uint32_t Frame, Width, Height;
    FrameCell Expected;
  };
  const Case cases[] = {
      {"whole texture, no inset", {1, 1, 0}, 0, 0, 0, {0, 0, 1, 1}},
      {"2x2: top left", {2, 2, 0}, 0, 4, 4, {0.125, 0.625, 0.375, 0.875}},
      {"2x2: top right", {2, 2, 0}, 1, 4, 4, {0.625, 0.625, 0.875, 0.875}},
      {"2x2: bottom left", {2, 2, 0}, 2, 4, 4, {0.125, 0.125, 0.375, 0.375}},
      {"2x2: bottom right", {2, 2, 0}, 3, 4, 4, {0.625, 0.125, 0.875, 0.375}},
      {"4x1 strip on 64x16", {4, 1, 0}, 2, 64, 16, {0.5f + 0.5f / 64, 0.5f / 16, 0.75f - 0.5f / 64, 1 - 0.5f / 16}},
  };
  for (const Case& c : cases) {
    const FrameCell got = CellOf(c.Grid, c.Frame, c.Width, c.Height);
    EXPECT_FLOAT_EQ(got.S0, c.Expected.S0) << c.Name;
    EXPECT_FLOAT_EQ(got.T0, c.Expected.T0) << c.Name;
    EXPECT_FLOAT_EQ(got.S1, c.Expected.S1) << c.Name;
    EXPECT_FLOAT_EQ(got.T1, c.Expected.T1) << c.Name;
  }
}

// The range lists the lowest and highest start, then the lowest and highest speed, in degrees and
// degrees per second. Where both ends are equal the number 777 plays no part: 30 + 90 * 0.5 = 75.
// Angles are not reduced to one turn.
TEST(Appearance, SpinAngles) {
  struct Case {
    const char* Name;
    SpinRange Spin;
    double AgeSeconds;
    double Expected;
  };
  const Case cases[] = {
      {"no spin", {}, 2, 0},
      {"a fixed start", {30, 30, 0, 0}, 5, 30},
      {"a fixed start and speed", {30, 30, 90, 90}, 0.5, 75},
      {"turning clockwise", {0, 0, -180, -180}, 1.5, -270},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SpinAngleAt(c.Spin, c.AgeSeconds, 777), c.Expected) << c.Name;

  // Random starts and speeds stay in their ranges and differ per particle.
  const SpinRange ranged{-45, 45, 100, 200};
  std::set<double> starts;
  for (uint32_t birth = 0; birth < 200; ++birth) {
    const uint32_t number = AppearanceNumber(7, birth);
    const double start = SpinAngleAt(ranged, 0, number);
    // The angle after one second less the start is the speed. The subtraction may round, hence the
    // slack of 1e-9 below.
    const double speed = SpinAngleAt(ranged, 1, number) - start;
    EXPECT_GE(start, -45);
    EXPECT_LE(start, 45);
    EXPECT_GE(speed, 100 - 1e-9);
    EXPECT_LE(speed, 200 + 1e-9);
    starts.insert(start);
  }
  EXPECT_GT(starts.size(), 190u);
}

// Not one collision is allowed among the 3 x 1000 numbers, so neighbouring seeds must not repeat
// each other's sequences either.
TEST(Appearance, NumbersDifferPerBirthAndPerSeed) {
  std::set<uint32_t> numbers;
  for (uint32_t seed : {1u, 2u, 4294967295u}) {
    for (uint64_t birth = 0; birth < 1000; ++birth) numbers.insert(AppearanceNumber(seed, birth));
  }
  EXPECT_EQ(numbers.size(), 3000u);
  EXPECT_EQ(AppearanceNumber(5, 9), AppearanceNumber(5, 9));
}

TEST(Appearance, InUseOnlyAwayFromTheDefaults) {
  Appearance a;
  EXPECT_FALSE(a.InUse());
  a.FlipbookRandomStart = true;
  EXPECT_FALSE(a.InUse()) << "a random start without a flipbook changes nothing";
  a.Flipbook = {1, 1, 5};
  EXPECT_FALSE(a.InUse()) << "one frame is no flipbook";
  a.Flipbook = {2, 1, 0};
  EXPECT_TRUE(a.UsesFlipbook());
  // The presence of a stop counts, not its effect: a single white stop or a size factor of 1
  // changes nothing visible and is still in use. For the spin one nonzero end of a range is
  // enough.
  Appearance colored, sized, spun;
  colored.ColorOverLife = {kWhite};
  sized.SizeOverLife = {{0, 1}};
  spun.Spin = {0, 0, 0, 1};
  EXPECT_TRUE(colored.InUse());
  EXPECT_TRUE(sized.InUse());
  EXPECT_TRUE(spun.InUse());
}

// Each rule returns an empty string for valid settings and a description of the problem otherwise.
// The cases sit on both sides of the limits, such as 8 and 9 stops or 64 and 65 flipbook rows.
TEST(Appearance, RulesNameWhatIsWrong) {
  struct Case {
    const char* Name;
    std::string Problem;
    bool Expected;  // whether a problem is found
  };
  const std::vector<ColorStop> nine(9, kWhite);
  const Case cases[] = {
      {"one colour stop", ColorStopsProblem({kWhite}), false},
      {"eight colour stops", ColorStopsProblem(std::vector<ColorStop>(8, kWhite)), false},
      {"no colour stops", ColorStopsProblem({}), true},
      {"nine colour stops", ColorStopsProblem(nine), true},
      {"a hard step", ColorStopsProblem({{0.5, 1, 0, 0, 1}, {0.5, 0, 0, 1, 1}}), false},
      {"fractions going back", ColorStopsProblem({{0.6, 1, 1, 1, 1}, {0.5, 1, 1, 1, 1}}), true},
      {"a fraction above 1", ColorStopsProblem({{1.5, 1, 1, 1, 1}}), true},
      {"a fraction below 0", ColorStopsProblem({{-0.1, 1, 1, 1, 1}}), true},
      {"a channel above 1", ColorStopsProblem({{0, 1, 1.2, 1, 1}}), true},
      {"an alpha below 0", ColorStopsProblem({{0, 1, 1, 1, -0.5}}), true},
      {"a size factor of 0", SizeStopsProblem({{0, 0}, {1, 4}}), false},
      {"a negative size factor", SizeStopsProblem({{0, -1}}), true},
      {"no size stops", SizeStopsProblem({}), true},
      {"size fractions going back", SizeStopsProblem({{1, 1}, {0, 1}}), true},
      {"a 64x64 flipbook", FlipbookProblem({64, 64, 30}), false},
      {"no columns", FlipbookProblem({0, 4, 0}), true},
      {"65 rows", FlipbookProblem({4, 65, 0}), true},
      {"a negative rate", FlipbookProblem({4, 4, -1}), true},
      {"a spin backwards", SpinProblem({90, -90, 10, -10}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(!c.Problem.empty(), c.Expected) << c.Name << ": " << c.Problem;
  // The wording itself is fixed here. Stops are counted from 1 in the messages, so the element at
  // index 1 is "stop 2".
  EXPECT_EQ(ColorStopsProblem(nine), "needs 1 to 8 stops, not 9");
  EXPECT_EQ(ColorStopsProblem({kWhite, {0.5, 1, 1, 2, 1}}), "stop 2: a colour channel is not in 0 to 1");
}

}  // namespace
