#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "sim/FastForceSampler.h"
#include "sim/ParticleStep.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "sim/RecordStepper.h"
#include "sim/StepPath.h"

// A seed names where a record's draws start: its piece's start state moved
// on by twice its index. Indices at and around each digit of the jump table,
// and the largest.
namespace {

const uint32_t kIndices[] = {0,       1,           2,           1023,        1024,          1025,
                             2047,    (1u << 20) - 1, 1u << 20, (1u << 20) + 1, 123456789u, kDrawIndexMask};

std::vector<uint32_t> PieceBases() {
  std::vector<uint32_t> bases(kMaxDrawPieces + 1);
  for (size_t k = 0; k < bases.size(); ++k) bases[k] = 0x9E3779B9u * static_cast<uint32_t>(k + 1);
  return bases;
}

}  // namespace

TEST(SeededDraws, StateIsThePiecesStartMovedOnByTwiceTheIndex) {
  const std::vector<uint32_t> bases = PieceBases();
  for (uint32_t index : kIndices) {
    for (uint32_t piece : {0u, 5u, static_cast<uint32_t>(kMaxDrawPieces - 1)}) {
      EXPECT_EQ(SeededState(MakeDrawSeed(index, piece), bases.data()), AdvanceRandomState(bases[piece], 2ull * index))
          << "index " << index << ", piece " << piece;
    }
  }
}

// Every code path steps seeded records exactly as the scalar one: groups
// whose indices use one, two and all three digits, and stale seeds of dead
// records.
TEST(SeededDraws, EveryPathStepsSeededRecordsAlike) {
  ParticleSystem system;
  system.SetUpdateForce(Vec3(0, 0, -9.8));
  system.UpdateVariation = 0.7;
  FastForceSampler sampler;
  ASSERT_TRUE(sampler.Prepare(system.GetUpdateForceGroup(), system.UpdateVariation));
  ASSERT_TRUE(sampler.Draws());
  StepContext c;
  c.UpdateStep = 25;
  c.InsideLimit = Vec3(1e6, 1e6, 1e6);

  constexpr size_t kRecords = 3 * 8 + 5;  // whole groups of either width, and a tail
  std::vector<Particle> start(kRecords);
  std::vector<DrawSeed> seeds(kRecords);
  for (size_t m = 0; m < kRecords; ++m) {
    Particle& p = start[m];
    p.Position = Vec3(m * 0.5, -1.0 * m, 2.0);
    p.Previous = p.Position - Vec3(0.01, 0, 0.02);
    p.Age = m % 7 == 3 ? 0 : 1;  // a few dead, whose seeds are stale
    const uint32_t index = m < 8 ? static_cast<uint32_t>(m) * 100
                           : m < 16 ? kIndices[m % 8 + 2]
                                    : kIndices[m % std::size(kIndices)];
    seeds[m] = MakeDrawSeed(index, static_cast<uint32_t>(m % kMaxDrawPieces));
  }
  const std::vector<uint32_t> bases = PieceBases();

  auto stepOn = [&](StepPath path) {
    std::vector<Particle> records = start;
    RecordRun run;
    run.Records = records.data();
    run.Begin = 0;
    run.End = kRecords;
    run.Seeds = seeds.data();
    run.Bases = bases.data();
    StepRecordRun(run, c, sampler, path);
    return records;
  };
  // The fields, not the padding after Age.
  constexpr size_t kFieldBytes = offsetof(Particle, Age) + sizeof(uint32_t);
  const std::vector<Particle> scalar = stepOn(StepPath::Scalar);
  ASSERT_NE(std::memcmp(&scalar[1], &start[1], kFieldBytes), 0);
  for (StepPath path : kStepPaths) {
    if (path == StepPath::Scalar || !StepPathAvailable(path)) continue;
    const std::vector<Particle> wide = stepOn(path);
    for (size_t m = 0; m < kRecords; ++m) {
      EXPECT_EQ(std::memcmp(&wide[m], &scalar[m], kFieldBytes), 0) << StepPathName(path) << ", record " << m;
    }
  }
}
