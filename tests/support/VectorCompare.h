#pragma once
// Comparing vectors in tests: within a tolerance, or bit for bit.

#include <gtest/gtest.h>

#include <cstring>

#include "sim/Vector3D.h"

// Each component within `tolerance` of the expected one.
inline void ExpectNear(const Vec3& actual, const Vec3& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same double values bit for bit (a -0 differs from a +0).
inline bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
