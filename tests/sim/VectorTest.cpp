#include <gtest/gtest.h>

#include "sim/Vector3D.h"

TEST(Vector3D, NormalizeReturnsLengthBefore) {
  Vec3 v(0, 3, 4);
  EXPECT_EQ(v.Normalize(), 5.0);
  EXPECT_EQ(v, Vec3(0, 0.6, 0.8));
  Vec3 zero;
  EXPECT_EQ(zero.Normalize(), 0.0);
  EXPECT_EQ(zero, Vec3());
}
