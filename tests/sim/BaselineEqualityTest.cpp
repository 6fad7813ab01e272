#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/sim/BaselineParticleSystem.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/sim/SimTestHelpers.h"
#include "tests/sim/TestEffects.h"

// The simulation must give exactly the results of the plain algorithm: every
// slot's values and the pool order after every update, and the same place
// in the random sequence; on every code path of the step.
//
// The baseline runs once per effect; the tests of the effect's paths compare
// with what it left after each update (a hash of every bit of every record
// in pool order, the generator, the backlog and the steps), and on a
// difference run both again to name the first slot that differs.

namespace {

constexpr int kUpdates = 100;
constexpr uint32_t kStartGenerator = 4711;

// Mostly the viewer's 50 ms; now and then a capped call and a zero one.
uint32_t ElapsedOf(int update) { return update % 17 == 16 ? 1000 : update % 23 == 22 ? 0 : 50; }

// Each word goes through an invertible step: pools that differ in one word
// always hash differently.
template <typename System>
uint64_t PoolHash(const System& s) {
  uint64_t h = 0x243F6A8885A308D3ull;
  auto add = [&h](uint64_t word) { h = (std::rotl(h, 29) ^ word) * 0x9E3779B97F4A7C15ull; };
  auto addVector = [&add](const Vec3& v) {
    add(std::bit_cast<uint64_t>(v.x));
    add(std::bit_cast<uint64_t>(v.y));
    add(std::bit_cast<uint64_t>(v.z));
  };
  for (size_t i = 0; i < s.PoolSize(); ++i) {
    const Particle& p = s.ParticleAt(i);
    addVector(p.Position);
    addVector(p.Previous);
    addVector(p.Direction);
    add(p.Age);
  }
  add(s.PoolSize());
  return h;
}

// What an update (or the restart, first) leaves.
struct Outcome {
  int32_t steps = 0;
  uint32_t generator = 0;
  uint32_t pending = 0;
  uint64_t pool = 0;
  bool operator==(const Outcome&) const = default;
};

template <typename System>
Outcome OutcomeOf(const System& s, int32_t steps) {
  return {steps, GetRandomState(), s.PendingMilliseconds(), PoolHash(s)};
}

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.steps << " steps, generator " << o.generator << ", backlog " << o.pending << " ms";
}

// The baseline's outcomes of the restart and each update, once per effect.
const std::vector<Outcome>& BaselineOutcomes(const Effect& effect) {
  static std::map<std::string, std::vector<Outcome>> computed;
  auto [it, fresh] = computed.try_emplace(effect.name);
  if (!fresh) return it->second;
  ParticleSystem parameters;
  Configure(parameters, effect);
  BaselineParticleSystem baseline(parameters);
  SetRandomState(kStartGenerator);
  baseline.Restart();
  it->second.push_back(OutcomeOf(baseline, 0));
  for (int update = 0; update < kUpdates; ++update) {
    const int32_t steps = baseline.Update(ElapsedOf(update));
    it->second.push_back(OutcomeOf(baseline, steps));
  }
  return it->second;
}

// Runs both again through `updates` updates and names the first slot that
// differs.
std::string FirstDifference(const Effect& effect, int updates) {
  ParticleSystem s;
  Configure(s, effect);
  BaselineParticleSystem baseline(s);
  SetRandomState(kStartGenerator);
  s.Restart();
  const uint32_t simState = GetRandomState();
  SetRandomState(kStartGenerator);
  baseline.Restart();
  const uint32_t baseState = GetRandomState();
  SetRandomState(simState);
  for (int update = 0; update < updates; ++update) s.Update(ElapsedOf(update));
  SetRandomState(baseState);
  for (int update = 0; update < updates; ++update) baseline.Update(ElapsedOf(update));
  for (size_t i = 0; i < s.PoolSize() && i < baseline.PoolSize(); ++i) {
    const Particle& a = s.ParticleAt(i);
    const Particle& b = baseline.ParticleAt(i);
    if (!(a.Age == b.Age && SameBits(a.Position, b.Position) && SameBits(a.Previous, b.Previous) &&
          SameBits(a.Direction, b.Direction))) {
      return "slot " + std::to_string(i) + " differs first";
    }
  }
  return "the records are equal";
}

class BaselineEquality : public testing::TestWithParam<std::tuple<Effect, StepPath>>, public StepPathFixture {
 protected:
  void SetUp() override { TakeStepPath(std::get<1>(GetParam())); }
  void TearDown() override { RestoreStepPath(); }
};

}  // namespace

TEST_P(BaselineEquality, HundredUpdates) {
  const Effect& effect = std::get<0>(GetParam());
  const std::vector<Outcome>& expected = BaselineOutcomes(effect);
  ParticleSystem s;
  Configure(s, effect);
  SetRandomState(kStartGenerator);
  ASSERT_TRUE(s.Restart());
  ASSERT_EQ(OutcomeOf(s, 0), expected[0]) << "after the restart: " << FirstDifference(effect, 0);
  for (int update = 0; update < kUpdates; ++update) {
    const int32_t steps = s.Update(ElapsedOf(update));
    ASSERT_EQ(OutcomeOf(s, steps), expected[update + 1])
        << "after update " << update << ": " << FirstDifference(effect, update + 1);
  }
  // The effect must have had births and deaths to compare.
  EXPECT_GT(s.CountLivingParticles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Effects, BaselineEquality,
                         testing::Combine(testing::ValuesIn(kEffects), testing::ValuesIn(kStepPaths)),
                         [](const testing::TestParamInfo<std::tuple<Effect, StepPath>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  StepPathName(std::get<1>(info.param));
                         });
