// The viewer's timeline over the effect's time: play through the timed
// update, seeks in slices, steps and loops all reach exactly the state of
// Restart followed by t periods of Update(50); the length and Loop.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "EffectState.h"
#include "app/core/PlaybackTimeline.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"
#include "sim/Random.h"

namespace {

struct Effect {
  const char* Name;
  std::function<void(ParticleSystem&)> Configure;
};

void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.Name; }

const Effect kEffects[] = {
    {"NewDocument", [](ParticleSystem& s) { ApplyNewDocumentEffect(s); }},
    {"DepthSortedAttractorsMaxAge",
     [](ParticleSystem& s) {
       ApplyNewDocumentEffect(s);
       s.NumParticles = 3000;  // the fast path
       s.MaxNewParticles = 200;
       s.DepthSorted = true;
       s.MaxAge = 400;  // deaths and births in every period
       s.UseAttractor = true;
       s.SetAttractorStrength(25);
       s.UseLineAttractor = true;
       s.SetLineAttractor(Vec3(-1, 0, 0), Vec3(1, 2, 3));
       s.SetLineAttractorStrength(-8);
       s.SetUpdateForce(Vec3(0.5, -1, -9.8));
       s.SetViewOrientation(Vec3(-30, 5, -2), Vec3(0, 0, 1));
     }},
    {"LocalSmallSteps",
     [](ParticleSystem& s) {
       ApplyNewDocumentEffect(s);
       s.OrientationType = OrientationType::Local;
       s.SetUpdateStep(7);  // a backlog carried from period to period
       s.SetUpdateForce(Vec3(0, 0, 3));
     }},
};

// A timeline over its own effect; the random generator starts where each
// test puts it.
struct Timed {
  explicit Timed(const Effect& effect, size_t budget = EffectTimeline::kDefaultMemoryBudget) {
    effect.Configure(system);
    effectTime.SetMemoryBudget(budget);
    timeline.Restart();
  }
  EffectState State() const { return EffectState::Of(system, effectTime.GeneratorState()); }

  ParticleSystem system;
  EffectTimeline effectTime{system};
  int timedUpdates = 0;
  PlaybackTimeline timeline{effectTime, [this](uint32_t) {
                              ++timedUpdates;
                              return effectTime.Advance() > 0;
                            }};
};

// The states at times 0..last by playing from a restart at generator state `seed`.
std::vector<EffectState> PlayedStates(const Effect& effect, uint32_t seed, uint64_t last) {
  SetRandomState(seed);
  Timed timed(effect);
  std::vector<EffectState> states{timed.State()};
  for (uint64_t t = 1; t <= last; ++t) {
    timed.timeline.PlayPeriod();
    EXPECT_EQ(timed.timeline.Time(), t);
    states.push_back(timed.State());
  }
  EXPECT_EQ(timed.timedUpdates, static_cast<int>(last));
  return states;
}

class PlaybackTimelineTest : public ::testing::TestWithParam<Effect> {};

TEST_P(PlaybackTimelineTest, SeeksAndStepsReachThePlayedState) {
  const uint32_t seed = 12345;
  const uint64_t last = 60;
  const std::vector<EffectState> played = PlayedStates(GetParam(), seed, last);

  // With checkpoints, and with none (every seek back replays from Restart).
  for (const size_t budget : {EffectTimeline::kDefaultMemoryBudget, size_t(1)}) {
    SCOPED_TRACE(budget);
    SetRandomState(seed);
    Timed timed(GetParam(), budget);
    auto seek = [&](uint64_t t) {
      timed.timeline.SeekTo(t);
      timed.timeline.FinishSeek();
      ASSERT_EQ(timed.timeline.Time(), t);
      ASSERT_FALSE(timed.timeline.Seeking());
      EXPECT_TRUE(timed.State() == played[t]) << "at time " << t;
    };
    // Forward, back, to the same time, back to 0, and steps either way.
    for (uint64_t t : {37u, 12u, 12u, 60u, 0u, 1u, 59u, 58u, 59u, 13u}) seek(t);
    // Play from a sought time continues exactly.
    seek(20);
    timed.timeline.PlayPeriod();
    EXPECT_TRUE(timed.State() == played[21]);
    // Seeks simulate without the timed update that play records.
    const int timedBefore = timed.timedUpdates;
    seek(5);
    EXPECT_EQ(timed.timedUpdates, timedBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, PlaybackTimelineTest, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PlaybackTimeline, ASeekInSlicesCanMoveItsTargetAndBeCancelled) {
  const std::vector<EffectState> played = PlayedStates(kEffects[1], 7, 80);
  SetRandomState(7);
  Timed timed(kEffects[1]);
  timed.timeline.SeekTo(80);
  // Slices too short for a period still make progress, one period each.
  EXPECT_FALSE(timed.timeline.ContinueSeek(std::chrono::nanoseconds(0)));
  EXPECT_EQ(timed.timeline.Time(), 1u);
  EXPECT_DOUBLE_EQ(timed.timeline.SeekProgress(), 1.0 / 80);
  // A new target while the seek is pending (scrubbing).
  timed.timeline.SeekTo(30);
  timed.timeline.FinishSeek();
  EXPECT_EQ(timed.timeline.Time(), 30u);
  EXPECT_TRUE(timed.State() == played[30]);
  // Cancelled: the time reached, with its exact state.
  timed.timeline.SeekTo(80);
  timed.timeline.ContinueSeek(std::chrono::nanoseconds(0));
  timed.timeline.ContinueSeek(std::chrono::nanoseconds(0));
  timed.timeline.FinishSeek([] { return true; });
  EXPECT_FALSE(timed.timeline.Seeking());
  EXPECT_EQ(timed.timeline.Time(), 32u);
  EXPECT_TRUE(timed.State() == played[32]);
}

TEST(PlaybackTimeline, PlayPassingTheEndExtendsTheTimelineAndLoopGoesBackToZero) {
  const std::vector<EffectState> played = PlayedStates(kEffects[0], 99, 8);
  SetRandomState(99);
  Timed timed(kEffects[0]);
  timed.timeline.SetLength(3);
  for (int i = 0; i < 4; ++i) timed.timeline.PlayPeriod();
  EXPECT_EQ(timed.timeline.Time(), 4u);
  EXPECT_EQ(timed.timeline.Length(), 3 + PlaybackTimeline::kDefaultLength);

  timed.timeline.SetLength(5);
  timed.timeline.Loop = true;
  std::vector<uint64_t> times;
  for (int i = 0; i < 9; ++i) {
    const uint64_t serial = timed.timeline.Serial();
    EXPECT_TRUE(timed.timeline.PlayPeriod());
    times.push_back(timed.timeline.Time());
    EXPECT_TRUE(timed.State() == played[timed.timeline.Time()]) << i;
    // Only the jump back to the start changes the serial.
    EXPECT_EQ(timed.timeline.Serial() != serial, timed.timeline.Time() == 0);
  }
  EXPECT_EQ(times, (std::vector<uint64_t>{5, 0, 1, 2, 3, 4, 5, 0, 1}));
  EXPECT_EQ(timed.timeline.Length(), 5u);
}

TEST(PlaybackTimeline, RestartGoesToZeroAndForgetsAPendingSeek) {
  Timed timed(kEffects[0]);
  timed.timeline.SeekTo(500);
  EXPECT_EQ(timed.timeline.Length(), 500u);
  timed.timeline.ContinueSeek(std::chrono::nanoseconds(0));
  const uint64_t serial = timed.timeline.Serial();
  EXPECT_TRUE(timed.timeline.Restart());
  EXPECT_EQ(timed.timeline.Time(), 0u);
  EXPECT_FALSE(timed.timeline.Seeking());
  EXPECT_NE(timed.timeline.Serial(), serial);
  EXPECT_EQ(timed.system.CountLivingParticles(), 30u);
  // Seeking beyond a day stops at a day.
  timed.timeline.SeekTo(UINT64_MAX);
  EXPECT_EQ(timed.timeline.SeekTarget(), PlaybackTimeline::kMaxLength);
  timed.timeline.CancelSeek();
  timed.timeline.SetLength(0);
  EXPECT_EQ(timed.timeline.Length(), 1u);
}

TEST(PlaybackTimeline, TimesAreWrittenInWholeMilliseconds) {
  const std::map<uint64_t, std::string> cases = {
      {0, "0.000 s"}, {1, "0.050 s"}, {20, "1.000 s"}, {47, "2.350 s"}, {1728000, "86400.000 s"}};
  for (const auto& [period, text] : cases) EXPECT_EQ(FormatEffectTime(period), text);
  const std::vector<std::pair<double, uint64_t>> seconds = {
      {0, 0}, {-1, 0}, {NAN, 0}, {0.024, 0}, {0.026, 1}, {2.35, 47}, {10, 200}, {1e30, PlaybackTimeline::kMaxLength}};
  for (const auto& [value, periods] : seconds) EXPECT_EQ(PeriodsFromSeconds(value), periods) << value;
}

TEST(PlaybackTimeline, ALengthTypedAsTextIsAPositiveNumberOfSeconds) {
  const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
      {"10", 200},     {" 2.35 ", 47},  {"1e1", 200},       {"0.01", 1},   {"0.5", 10},
      {"1e9", PlaybackTimeline::kMaxLength},
      {"", std::nullopt},    {"abc", std::nullopt}, {"0", std::nullopt},    {"-2", std::nullopt},
      {"1.5x", std::nullopt}, {"1,5", std::nullopt}, {"+-1", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"+3", 60}};
  for (const auto& [text, periods] : cases) EXPECT_EQ(TimelineLengthFromText(text), periods) << text;
}

}  // namespace
