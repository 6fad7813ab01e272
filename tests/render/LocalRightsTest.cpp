#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/LocalRights.h"
#include "sim/Particle.h"
#include "sim/StepPath.h"
#include "tests/support/VectorCompare.h"

namespace {

using ComputeFunction = void (*)(const Particle* const*, size_t, const Vec3&, LocalRights&);

// What the drawing computed one particle at a time before there were batches.
Vec3 RightOf(const Vec3& direction, const Vec3& normal) {
  Vec3 right = direction.Cross(normal);
  right.Normalize();
  return right;
}

Vec3 Normalized(Vec3 v) {
  v.Normalize();
  return v;
}

}  // namespace

// Every way gives Vec3's bits, for directions that make every case of
// Normalize (a zero, an infinite and a not-a-number length among them), in
// batches that fill whole groups of four, part of one, or none.
TEST(LocalRightsTest, EveryWayGivesTheBitsOfCrossAndNormalize) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  const Vec3 normal = Normalized(Vec3(0.3, -0.5, 0.81));
  const std::vector<Vec3> directions = {
      {1, 0, 0},       {0, 1, 0},           {0, 0, 1},           normal,           -normal,
      {0.6, 0.8, 0},   {-0.2, 0.4, -0.9},   {1e-300, 0, 1e-300}, {tiny, tiny, 0},  {1e300, -1e300, 1e300},
      {inf, 0, 0},     {nan, 0, 0},         {0, 0, 0},           {-0.0, 0.0, -0.0}, {0.1, 0.2, 0.3},
      {3, -4, 12},     {0.7071, 0.7071, 0}, {-1, -1, -1},
  };
  std::vector<Particle> records(directions.size());
  std::vector<const Particle*> particles;
  for (size_t k = 0; k < directions.size(); ++k) {
    records[k].Direction = directions[k];
    particles.push_back(&records[k]);
  }

  struct Way {
    const char* name;
    ComputeFunction compute;
    bool available;
  };
  const Way ways[] = {{"scalar", ComputeLocalRightsScalar, true},
                      {"avx2", ComputeLocalRightsAvx2, StepPathAvailable(StepPath::Avx2)},
                      {"chosen", ComputeLocalRights, true}};
  for (const Way& way : ways) {
    if (!way.available) continue;
    for (const size_t count : {size_t(0), size_t(3), size_t(4), size_t(9), directions.size()}) {
      LocalRights rights;
      way.compute(particles.data(), count, normal, rights);
      for (size_t k = 0; k < count; ++k) {
        EXPECT_TRUE(SameBits(rights.At(k), RightOf(directions[k], normal)))
            << way.name << ", batch of " << count << ", direction " << k;
      }
    }
  }
}

// A full batch of ordinary directions, as the drawing loop hands them over.
TEST(LocalRightsTest, AFullBatchMatches) {
  const Vec3 normal(0, 0.6, -0.8);
  std::vector<Particle> records(kLocalRightsBatch);
  std::vector<const Particle*> particles;
  for (size_t k = 0; k < kLocalRightsBatch; ++k) {
    const double angle = 0.37 * static_cast<double>(k);
    records[k].Direction = Normalized(Vec3(std::cos(angle), std::sin(angle), std::cos(3 * angle)));
    particles.push_back(&records[k]);
  }
  LocalRights rights;
  ComputeLocalRights(particles.data(), particles.size(), normal, rights);
  for (size_t k = 0; k < kLocalRightsBatch; ++k) {
    EXPECT_TRUE(SameBits(rights.At(k), RightOf(records[k].Direction, normal))) << k;
  }
}
