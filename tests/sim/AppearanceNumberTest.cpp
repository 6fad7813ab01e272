// Each particle's appearance number: given at birth, kept for its whole life
// whatever the pool's order, different per particle and per seed, and no
// part of the simulation's state or its fingerprint.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "sim/StateFingerprint.h"
#include "tests/sim/TestEffects.h"

namespace {

class AppearanceNumbers : public testing::TestWithParam<Effect> {};

INSTANTIATE_TEST_SUITE_P(Effects, AppearanceNumbers, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) { return info.param.name; });

// Per record (records stay where they are; sorting moves pool positions):
// its age and number after the last update.
struct Seen {
  uint32_t Age = 0, Number = 0;
};

std::vector<Seen> SeenNow(const ParticleSystem& s) {
  std::vector<Seen> seen(s.PoolSize());
  const Particle* records = s.RecordBlock();
  for (size_t m = 0; m < seen.size(); ++m) seen[m] = {records[m].Age, records[m].LookNumber};
  return seen;
}

}  // namespace

TEST_P(AppearanceNumbers, StayWithTheParticleForItsLife) {
  ParticleSystem s;
  Configure(s, GetParam());
  SetRandomState(4242);
  ASSERT_TRUE(s.Restart());
  std::vector<Seen> before = SeenNow(s);
  size_t kept = 0, reborn = 0;
  for (int period = 0; period < 40; ++period) {
    s.Update(50);
    const std::vector<Seen> now = SeenNow(s);
    std::set<uint32_t> living;
    for (size_t m = 0; m < now.size(); ++m) {
      if (now[m].Age == 0) continue;
      living.insert(now[m].Number);
      // Aged on from before: the same particle, with the same number.
      if (before[m].Age != 0 && now[m].Age > before[m].Age) {
        ASSERT_EQ(now[m].Number, before[m].Number) << "record " << m << ", period " << period;
        ++kept;
      } else if (before[m].Age != 0) {
        EXPECT_NE(now[m].Number, before[m].Number) << "a new particle in record " << m;
        ++reborn;
      }
    }
    // Distinct numbers (a 32-bit hash may collide now and then: allow few).
    EXPECT_GE(living.size() + 3, static_cast<size_t>(s.CountLivingParticles()));
    before = now;
  }
  EXPECT_GT(kept, 0u);
}

TEST(AppearanceNumbersOfSeeds, DifferWithTheGeneratorsStateAtRestart) {
  auto numbersFrom = [](uint32_t state) {
    ParticleSystem s;
    Configure(s, kEffects[0]);
    SetRandomState(state);
    s.Restart();
    std::vector<uint32_t> numbers;
    for (size_t i = 0; i < s.PoolSize(); ++i) numbers.push_back(s.ParticleAt(i).LookNumber);
    return numbers;
  };
  EXPECT_EQ(numbersFrom(7), numbersFrom(7));
  const std::vector<uint32_t> a = numbersFrom(7), b = numbersFrom(8);
  size_t same = 0;
  for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i] && a[i] != 0;
  EXPECT_LT(same, 3u);
}

TEST(AppearanceNumbersOfSeeds, AreNoPartOfTheSimulation) {
  ParticleSystem s;
  Configure(s, kEffects[1]);
  SetRandomState(99);
  s.Restart();
  const uint64_t fingerprint = StateFingerprint(s);
  for (size_t m = 0; m < s.PoolSize(); ++m) s.RecordBlock()[m].LookNumber ^= 0x5A5A5A5Au;
  EXPECT_EQ(StateFingerprint(s), fingerprint);
}
