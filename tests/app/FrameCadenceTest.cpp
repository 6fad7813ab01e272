// Smooth playback's frames: due once per display refresh on a steady
// cadence, whatever each frame costs and however late the timer wakes.
#include <gtest/gtest.h>

#include <vector>

#include "app/core/FrameCadence.h"

namespace {
// Draws every frame `lateness` ms after it falls due, from tick `start`,
// and returns the ticks at which the frames started.
std::vector<uint32_t> DrawOnCadence(FrameCadence& cadence, uint32_t start, uint32_t hertz, int frames,
                                    uint32_t lateness) {
  std::vector<uint32_t> starts;
  uint32_t now = start;
  cadence.FrameStarted(now, hertz, false);
  starts.push_back(now);
  for (int i = 1; i < frames; ++i) {
    now += cadence.MillisecondsUntilDue(now) + lateness;
    EXPECT_TRUE(cadence.Due(now));
    cadence.FrameStarted(now, hertz, true);
    starts.push_back(now);
  }
  return starts;
}
}  // namespace

TEST(FrameCadence, FramesAverageTheDisplaysRateHoweverLateEachComes) {
  struct Case {
    uint32_t start, hertz, lateness;
  };
  // Ticks that wrap, rates whose periods are fractional, frames drawn at
  // once and a few ms late.
  for (const Case& c :
       {Case{0, 60, 0}, Case{1000, 60, 3}, Case{0xFFFFFF00u, 60, 5}, Case{0, 144, 1}, Case{7, 50, 4}, Case{0, 75, 0}}) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.hertz << " Hz, " << c.lateness << " ms late");
    FrameCadence cadence;
    const int frames = static_cast<int>(c.hertz) * 2 + 1;  // two seconds
    const std::vector<uint32_t> starts = DrawOnCadence(cadence, c.start, c.hertz, frames, c.lateness);
    // Two seconds of frames take two seconds, give or take the lateness of the
    // first and last.
    const uint32_t span = starts.back() - starts.front();
    EXPECT_GE(span, 2000u);
    EXPECT_LE(span, 2000u + c.lateness);
    for (size_t i = 1; i < starts.size(); ++i) {
      const uint32_t gap = starts[i] - starts[i - 1];
      EXPECT_LE(gap, 1000 / c.hertz + 1 + c.lateness) << "frame " << i;
    }
  }
}

TEST(FrameCadence, AFrameAWholePeriodLateOrARepaintStartsAFreshCadence) {
  FrameCadence cadence;
  cadence.FrameStarted(100, 50, false);  // 20 ms periods
  EXPECT_FALSE(cadence.Due(119));
  EXPECT_EQ(cadence.MillisecondsUntilDue(105), 15u);
  // 5 ms late: the next is due 15 ms after it.
  cadence.FrameStarted(125, 50, true);
  EXPECT_EQ(cadence.MillisecondsUntilDue(125), 15u);
  // A whole period late: nothing to catch up, the next is a period away.
  cadence.FrameStarted(180, 50, true);
  EXPECT_EQ(cadence.MillisecondsUntilDue(180), 20u);
  // A repaint in between: the next smooth frame is a period after it.
  cadence.FrameStarted(190, 50, false);
  EXPECT_EQ(cadence.MillisecondsUntilDue(190), 20u);
  EXPECT_TRUE(cadence.Due(210));
}

TEST(FrameCadence, UnlikelyRefreshRatesFallBackToSixtyHertz) {
  for (const int hertz : {0, -1, 19, 1001, 100000}) EXPECT_EQ(FrameCadence::UsableHertz(hertz), 60u) << hertz;
  for (const int hertz : {20, 60, 144, 1000}) EXPECT_EQ(FrameCadence::UsableHertz(hertz), static_cast<uint32_t>(hertz));
}
