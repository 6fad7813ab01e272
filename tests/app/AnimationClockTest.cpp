// The animation's tick arithmetic against a clock the test sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/core/AnimationClock.h"

namespace {

struct FakeClockFixture : ::testing::Test {
  uint32_t now = 1000;
  AnimationClock clock{[this] { return now; }};
  std::vector<uint32_t> periods;  // what each TimedUpdate was given
  bool stepsRun = true;

  bool Advance() {
    return clock.Advance([this](uint32_t elapsed) {
      periods.push_back(elapsed);
      return stepsRun;
    });
  }
};

TEST_F(FakeClockFixture, NothingIsDueUntilStrictlyMoreThanOnePeriod) {
  clock.Restart();
  now = 1050;
  EXPECT_FALSE(Advance());
  EXPECT_TRUE(periods.empty());
  now = 1051;
  EXPECT_TRUE(Advance());
  EXPECT_EQ(periods, std::vector<uint32_t>{50});
  EXPECT_EQ(clock.LastTick, 1050u);
}

TEST_F(FakeClockFixture, LongStallRunsFivePeriodsAndDropsTheRest) {
  clock.Restart();
  now = 2000;  // one second later
  EXPECT_TRUE(Advance());
  EXPECT_EQ(periods, std::vector<uint32_t>(5, 50));
  // Within one period of now; the rest of the stall is lost.
  EXPECT_LE(now - clock.LastTick, 50u);
  EXPECT_EQ(clock.LastTick, 1950u);
  periods.clear();
  EXPECT_FALSE(Advance());
  EXPECT_TRUE(periods.empty());
}

TEST_F(FakeClockFixture, CatchUpStopsWhenTheBacklogIsSimulated) {
  clock.Restart();
  now = 1000 + 3 * 50 + 1;
  Advance();
  EXPECT_EQ(periods.size(), 3u);
  EXPECT_EQ(clock.LastTick, 1150u);
}

TEST_F(FakeClockFixture, ReportsNoChangeWhenNoStepRan) {
  clock.Restart();
  stepsRun = false;
  now = 1200;
  EXPECT_FALSE(Advance());
  EXPECT_EQ(periods.size(), 3u);
}

TEST_F(FakeClockFixture, WaitsUntilTheNextPeriodIsDue) {
  clock.Restart();
  EXPECT_EQ(clock.MillisecondsUntilDue(), 51u);
  now = 1030;
  EXPECT_EQ(clock.MillisecondsUntilDue(), 21u);
  now = 1051;
  EXPECT_EQ(clock.MillisecondsUntilDue(), 1u);
}

// At the 32-bit wrap the unsigned comparisons decide, with no special case.
TEST_F(FakeClockFixture, WrapAtTwoToThe32) {
  struct Case {
    uint32_t start, now;
    size_t periods;
    uint32_t lastTick;
  };
  const Case cases[] = {
      // Start 30 ms before the wrap: due 51 ms later, which is past the wrap.
      {0xFFFFFFE2u, 0x00000014u, 0, 0xFFFFFFE2u},
      {0xFFFFFFE2u, 0x00000015u, 1, 0x00000014u},
      // LastTick + 50 wraps while now has not: the comparison sees a long
      // overdue period, runs 5, then drops periods (all the way round the
      // 32-bit range, twice) until LastTick + 50 lands at or above now
      // without wrapping.
      {0xFFFFFFF0u, 0xFFFFFFF5u, 5, 0xFFFFFFC6u},
  };
  for (const Case& c : cases) {
    periods.clear();
    now = c.start;
    clock.Restart();
    now = c.now;
    Advance();
    EXPECT_EQ(periods.size(), c.periods) << std::hex << c.start << " " << c.now;
    EXPECT_EQ(clock.LastTick, c.lastTick) << std::hex << c.start << " " << c.now;
  }
}

}  // namespace
