#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/EffectTimeline.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "sim/StateFingerprint.h"
#include "tests/sim/SimTestHelpers.h"
#include "tests/sim/TestEffects.h"

// Whatever way the timeline reaches a time, it must hold exactly the state
// that plain play (Restart, then Update(50) again and again) reaches there.

namespace {

constexpr uint32_t kStartGenerator = 12345;

struct State {
  std::vector<Particle> pool;  // in pool order
  uint32_t pending = 0;
  uint32_t generator = 0;
  uint64_t births = 0;
};

State StateOf(const ParticleSystem& s, uint32_t generator) {
  State state;
  for (size_t i = 0; i < s.PoolSize(); ++i) state.pool.push_back(s.ParticleAt(i));
  state.pending = s.PendingMilliseconds();
  state.generator = generator;
  state.births = s.Births();
  return state;
}

// Empty when equal bit for bit, else where they first differ.
std::string Difference(const State& a, const State& b) {
  if (a.pool.size() != b.pool.size()) return "pool sizes differ";
  if (a.pending != b.pending) return "backlogs differ";
  if (a.generator != b.generator) return "generator states differ";
  if (a.births != b.births) return "birth counts differ";
  for (size_t i = 0; i < a.pool.size(); ++i) {
    const Particle& p = a.pool[i];
    const Particle& q = b.pool[i];
    if (p.Age != q.Age || !SameBits(p.Position, q.Position) || !SameBits(p.Previous, q.Previous) ||
        !SameBits(p.Direction, q.Direction)) {
      return "slot " + std::to_string(i) + " differs";
    }
    if (p.LookNumber != q.LookNumber) {
      return "slot " + std::to_string(i) + "'s appearance number differs";
    }
  }
  return "";
}

// Plain play from Restart, keeping the state at the times asked for. Between
// periods the camera may turn: turns[t] is the billboard normal from period
// t on.
std::map<uint64_t, State> Play(const Effect& effect, uint64_t until, const std::map<uint64_t, Vec3>& turns = {}) {
  ParticleSystem s;
  Configure(s, effect);
  SetRandomState(kStartGenerator);
  s.Restart();
  std::map<uint64_t, State> states;
  states[0] = StateOf(s, GetRandomState());
  for (uint64_t t = 0; t < until; ++t) {
    if (auto turn = turns.find(t); turn != turns.end()) s.SetViewOrientation(-turn->second, Vec3(0, 0, 1));
    s.Update(50);
    states[t + 1] = StateOf(s, GetRandomState());
  }
  return states;
}

struct Timeline {
  ParticleSystem system;
  EffectTimeline timeline{system};
  explicit Timeline(const Effect& effect) {
    Configure(system, effect);
    SetRandomState(kStartGenerator);
    timeline.Restart();
  }
  State Now() const { return StateOf(system, timeline.GeneratorState()); }
};

class TimelineSeek : public testing::TestWithParam<Effect> {};

INSTANTIATE_TEST_SUITE_P(Effects, TimelineSeek, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) { return info.param.name; });

}  // namespace

// Forwards, backwards, onto checkpoints and between them, under the default
// budget, one so small that checkpoints are dropped, and none at all.
TEST_P(TimelineSeek, SeekEqualsPlay) {
  const uint64_t targets[] = {37, 5, 61, 60, 59, 20, 0, 61, 40, 41, 3};
  const std::map<uint64_t, State> played = Play(GetParam(), 61);
  const size_t budgets[] = {EffectTimeline::kDefaultMemoryBudget, 0, 1};
  for (size_t budget : budgets) {
    Timeline t(GetParam());
    if (budget == 1) {
      // Room for two checkpoints.
      t.timeline.SetMemoryBudget(2 * t.timeline.CheckpointBytes() + 1);
    } else {
      t.timeline.SetMemoryBudget(budget);
    }
    t.timeline.SetCheckpointInterval(8);
    for (uint64_t target : targets) {
      ASSERT_TRUE(t.timeline.Seek(target));
      ASSERT_EQ(t.timeline.Time(), target);
      ASSERT_EQ(Difference(t.Now(), played.at(target)), "") << "budget " << budget << ", time " << target;
    }
    EXPECT_LE(t.timeline.CheckpointBytes(), t.timeline.MemoryBudget());
    if (budget == 0) {
      EXPECT_EQ(t.timeline.CheckpointCount(), 0u);
    } else if (budget == 1) {
      EXPECT_LE(t.timeline.CheckpointCount(), 2u);
    }
  }
}

TEST_P(TimelineSeek, PlayStepBackAndForward) {
  const std::map<uint64_t, State> played = Play(GetParam(), 30);
  Timeline t(GetParam());
  for (uint64_t time = 1; time <= 30; ++time) {
    t.timeline.Advance();
    ASSERT_EQ(Difference(t.Now(), played.at(time)), "") << "played to " << time;
  }
  for (uint64_t time = 29; time >= 25; --time) {
    ASSERT_TRUE(t.timeline.StepBack());
    ASSERT_EQ(Difference(t.Now(), played.at(time)), "") << "stepped back to " << time;
  }
  t.timeline.Advance();
  EXPECT_EQ(Difference(t.Now(), played.at(26)), "");
}

// A seek to a moment already passed simulates only from the checkpoint
// before it; a cancelled seek stops at an exact state.
TEST(Timeline, SeekCostAndCancel) {
  const Effect& effect = kEffects[0];
  const std::map<uint64_t, State> played = Play(effect, 100);
  Timeline t(effect);
  t.timeline.SetCheckpointInterval(20);
  uint64_t simulated = 0;
  auto count = [&simulated](uint64_t, uint64_t total) {
    simulated = total;
    return true;
  };
  ASSERT_TRUE(t.timeline.Seek(100, count));
  EXPECT_EQ(simulated, 100u);
  EXPECT_EQ(t.timeline.CheckpointTimes(), (std::vector<uint64_t>{0, 20, 40, 60, 80, 100}));
  ASSERT_TRUE(t.timeline.Seek(57, count));
  EXPECT_EQ(simulated, 17u);
  ASSERT_TRUE(t.timeline.Seek(63, count));
  EXPECT_EQ(simulated, 3u);  // on from 60, not from 57
  // The seek kept the state before its target: one step back puts it back.
  simulated = 0;
  ASSERT_TRUE(t.timeline.StepBack(count));
  EXPECT_EQ(simulated, 0u);
  EXPECT_EQ(Difference(t.Now(), played.at(62)), "");
  ASSERT_TRUE(t.timeline.StepBack(count));
  EXPECT_EQ(simulated, 1u);  // from 60 again
  EXPECT_EQ(Difference(t.Now(), played.at(61)), "");
  simulated = 0;
  ASSERT_TRUE(t.timeline.Seek(80, count));
  EXPECT_EQ(simulated, 0u);

  uint64_t calls = 0;
  EXPECT_FALSE(t.timeline.Seek(99, [&calls](uint64_t done, uint64_t total) {
    ++calls;
    EXPECT_EQ(done, calls);
    EXPECT_EQ(total, 19u);
    return done < 5;
  }));
  EXPECT_EQ(t.timeline.Time(), 85u);
  EXPECT_EQ(Difference(t.Now(), played.at(85)), "");
}

// Play keeps recent states: a step back after it simulates fewer than
// kRecentInterval periods, whichever period play stopped at.
TEST(Timeline, StepBackAfterPlayIsShort) {
  const Effect& effect = kEffects[0];
  const std::map<uint64_t, State> played = Play(effect, 46);
  Timeline t(effect);
  uint64_t simulated = 0;
  auto count = [&simulated](uint64_t, uint64_t total) {
    simulated = total;
    return true;
  };
  for (uint64_t stop = 36; stop <= 46; ++stop) {
    while (t.timeline.Time() < stop) t.timeline.Advance();
    simulated = 0;
    ASSERT_TRUE(t.timeline.StepBack(count));
    EXPECT_LT(simulated, EffectTimeline::kRecentInterval) << "stopped at " << stop;
    ASSERT_EQ(Difference(t.Now(), played.at(stop - 1)), "") << "stopped at " << stop;
  }
}

// Draws from the program-wide generator between periods do not reach the
// effect.
TEST(Timeline, OtherDrawsDoNotDisturbTheEffect) {
  const Effect& effect = kEffects[1];
  const std::map<uint64_t, State> played = Play(effect, 10);
  Timeline t(effect);
  for (int i = 0; i < 10; ++i) {
    RandomInteger();
    t.timeline.Advance();
  }
  EXPECT_EQ(Difference(t.Now(), played.at(10)), "");
}

// A depth-sorted effect's order follows the camera, and the order decides
// the draws: moments are replayed with the normal they were played with, and
// a turn forgets the periods after it.
TEST(Timeline, DepthSortedReplaysTheCameraItWasPlayedWith) {
  const Effect* sorted = nullptr;
  for (const Effect& e : kEffects) {
    if (std::string(e.name) == "DepthSortedLocalAttractorMaxAge") sorted = &e;
  }
  ASSERT_NE(sorted, nullptr);
  const Vec3 first(3, 7, -1), turned(-5, 1, 2), later(1, -4, 6);
  const auto turnAt30 = Play(*sorted, 50, {{0, first}, {30, turned}});
  Timeline t(*sorted);
  t.timeline.SetCheckpointInterval(8);
  t.system.SetViewOrientation(-first, Vec3(0, 0, 1));
  ASSERT_TRUE(t.timeline.Seek(30));
  t.system.SetViewOrientation(-turned, Vec3(0, 0, 1));
  const Vec3 camera = t.system.BillboardNormal;
  ASSERT_TRUE(t.timeline.Seek(50));
  for (uint64_t time : {10, 29, 31, 45, 50}) {
    ASSERT_TRUE(t.timeline.Seek(time));
    EXPECT_EQ(Difference(t.Now(), turnAt30.at(time)), "") << time;
  }
  EXPECT_TRUE(SameBits(t.system.BillboardNormal, camera));  // drawing follows the camera

  // Back at 12, the camera turns again: from 12 on the effect is another.
  ASSERT_TRUE(t.timeline.Seek(12));
  t.system.SetViewOrientation(-later, Vec3(0, 0, 1));
  ASSERT_TRUE(t.timeline.Seek(40));
  const auto turnAt12 = Play(*sorted, 40, {{0, first}, {12, later}});
  EXPECT_EQ(Difference(t.Now(), turnAt12.at(40)), "");
  for (uint64_t time : t.timeline.CheckpointTimes()) EXPECT_TRUE(time <= 12 || time % 8 == 0);
  ASSERT_TRUE(t.timeline.Seek(20));
  EXPECT_EQ(Difference(t.Now(), turnAt12.at(20)), "");

  // A turn also forgets the state a seek kept before its target (34 here).
  ASSERT_TRUE(t.timeline.Seek(35));
  ASSERT_TRUE(t.timeline.Seek(16));
  t.system.SetViewOrientation(-first, Vec3(0, 0, 1));
  ASSERT_TRUE(t.timeline.Seek(35));
  const auto turnAt12And16 = Play(*sorted, 35, {{0, first}, {12, later}, {16, first}});
  EXPECT_EQ(Difference(t.Now(), turnAt12And16.at(35)), "");
}

// The fingerprint of a fixed effect at a fixed time is the same in every
// run, on every machine and on every code path.
TEST(Fingerprint, StableAndSensitive) {
  ParticleSystem s;
  ApplyNewDocumentEffect(s);
  EffectTimeline timeline(s);
  SetRandomState(1);
  timeline.Restart();
  EXPECT_EQ(FingerprintText(timeline.Fingerprint()), "914ae9363ef8281a");
  ASSERT_TRUE(timeline.Seek(100));
  EXPECT_EQ(FingerprintText(timeline.Fingerprint()), "3ceb930d597313e0");

  // Any one bit of a record, or of the generator, changes it.
  const uint64_t before = timeline.Fingerprint();
  Particle& p = s.ParticleAt(s.PoolSize() - 1);
  p.Direction.z = std::nextafter(p.Direction.z, 1.0);
  EXPECT_NE(StateFingerprint(s, timeline.GeneratorState()), before);
  p.Direction.z = std::nextafter(p.Direction.z, -1.0);
  EXPECT_EQ(StateFingerprint(s, timeline.GeneratorState()), before);
  s.ParticleAt(0).Age ^= 1u << 31;
  EXPECT_NE(StateFingerprint(s, timeline.GeneratorState()), before);
  s.ParticleAt(0).Age ^= 1u << 31;
  EXPECT_NE(StateFingerprint(s, timeline.GeneratorState() ^ 1), before);
}
