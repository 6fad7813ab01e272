/*
 * Checks the vector arithmetic on small hand-worked inputs. Comparisons are exact where the
 * results must match to the bit, and within a tolerance where square roots or trigonometry round.
 * Degenerate input is covered too: a zero or NaN vector must yield a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/Vector3D.h"
#include "tests/support/VectorCompare.h"

namespace {

constexpr double kTolerance = 1e-12;

}  // namespace

TEST(Vector3D, NormalizeReturnsLengthBefore) {
  Vec3 v(0, 3, 4);
  EXPECT_EQ(v.Normalize(), 5.0);
  EXPECT_EQ(v, Vec3(0, 0.6, 0.8));
  Vec3 zero;
  EXPECT_EQ(zero.Normalize(), 0.0);
  EXPECT_EQ(zero, Vec3());
  Vec3 nan(NAN, 1, 1);
  // NaN never equals itself, so the returned length needs isnan; the vector itself must end up
  // zero.
  EXPECT_TRUE(std::isnan(nan.Normalize()));
  EXPECT_EQ(nan, Vec3());
}

TEST(Vector3D, ProductsAndLength) {
  const Vec3 a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(Dot(a, b), 32.0);
  EXPECT_EQ(Cross(a, b), Vec3(-3, 6, -3));
  EXPECT_EQ(a + b, Vec3(5, 7, 9));
  EXPECT_EQ(b - a, Vec3(3, 3, 3));
  EXPECT_EQ(a * 2.0, Vec3(2, 4, 6));
  EXPECT_EQ(-a, Vec3(-1, -2, -3));
  EXPECT_EQ(Vec3(2, 3, 6).Length(), 7.0);
}

TEST(Vector3D, PerpendicularTo) {
  const double r = 1 / std::sqrt(2.0);
  struct Case {
    Vec3 v, expected;
  } cases[] = {
      {{0, 0, -9.8}, {0, 1, 0}},
      {{10, 0, 0}, {0, 0, 1}},
      {{3, 4, 0}, {-0.8, 0.6, 0}},
      {{1, 1, 1}, {0, -r, r}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  // These cases fix which perpendicular is chosen: the expected values drop the smallest
  // component, the first on a tie, so (3, 4, 0) gives (-4, 3, 0) / 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << ' ' << c.v.y << ' ' << c.v.z);
    ExpectNear(PerpendicularTo(c.v), c.expected, kTolerance);
  }
  const Vec3 samples[] = {{1e-9, 2, -3}, {-5, 0.25, 7}, {1e6, -1e6, 3}, {0.1, 0.2, 0.3}};
  for (const Vec3& v : samples) {
    const Vec3 p = PerpendicularTo(v);
    // Dividing by the length keeps the tolerance relative, since rounding in the dot product grows
    // with samples such as 1e6.
    EXPECT_NEAR(Dot(p, v) / v.Length(), 0.0, 1e-12);
    EXPECT_NEAR(p.Length(), 1.0, 1e-12);
  }
}

TEST(Vector3D, Rotations) {
  const double halfPi = Pi / 2;
  struct Case {
    Vec3 v, axis;
    double angle;
    Vec3 expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 1}, halfPi, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, halfPi, {0, 0, 1}},
      {{0, 1, 0}, {5, 0, 0}, halfPi, {0, 0, 1}},  // any length for RotateAroundAxis
      {{2, 3, 4}, {0, 0, 0}, 1.0, Vec3(2, 3, 4) * std::cos(1.0)},  // zero axis only scales
  };
  for (const Case& c : cases) {
    Vec3 v = c.v;
    v.RotateAroundAxis(c.angle, c.axis);
    ExpectNear(v, c.expected, kTolerance);
  }
  Vec3 v(1, 0, 0);
  v.RotateAroundUnitAxis(halfPi, Vec3(0, 0, 1));
  ExpectNear(v, Vec3(0, 1, 0), kTolerance);
}

TEST(Vector3D, DegreesToRadiansRoundTrips) {
  // Exact on purpose: the constant is pi / 180 cut to 15 decimals, so a more precise value would
  // fail here.
  EXPECT_EQ(DegreesToRadians, 0.017453292519943);
  EXPECT_EQ(5 * DegreesToRadians, 0.087266462599715);
  for (double degrees : {5.0, 30.0, 90.0, 180.0, 0.5}) {
    EXPECT_EQ(degrees * DegreesToRadians / DegreesToRadians, degrees);
  }
}
