// The status bar's live figures: averages since the last refresh, at most
// four refreshes a second, and quiet once nothing changes.
#include <gtest/gtest.h>

#include "app/core/LiveFigures.h"

TEST(LiveFigures, RefreshesAverageWhatHappenedSinceTheLastOne) {
  LiveFigures figures;
  EXPECT_TRUE(figures.Due(100.0));  // the first refresh is due at once
  EXPECT_EQ(figures.Refresh(30, 100.0), "30 particles, sim 0.000 ms/period, frame 0.000 ms, 0.0 fps");
  EXPECT_LT(figures.SecondsUntilDue(100.1), 0);  // nothing new: nothing to wake for

  figures.RecordPeriod(1.0);
  figures.RecordPeriod(2.0);
  for (int i = 0; i < 15; ++i) figures.RecordFrame(4.0);
  EXPECT_FALSE(figures.Due(100.2));
  EXPECT_NEAR(figures.SecondsUntilDue(100.2), 0.05, 1e-9);
  EXPECT_TRUE(figures.Due(100.25));
  EXPECT_EQ(figures.Refresh(1234, 100.25), "1234 particles, sim 1.500 ms/period, frame 4.000 ms, 60.0 fps");

  // Paused: the timings stay, one more refresh shows no frames, then quiet.
  EXPECT_TRUE(figures.Due(100.5));
  EXPECT_EQ(figures.Refresh(1234, 100.5), "1234 particles, sim 1.500 ms/period, frame 4.000 ms, 0.0 fps");
  EXPECT_LT(figures.SecondsUntilDue(101.0), 0);
  // A seek changes the count without play.
  figures.MarkChanged();
  EXPECT_TRUE(figures.Due(101.0));
  EXPECT_EQ(figures.Refresh(12, 101.0), "12 particles, sim 1.500 ms/period, frame 4.000 ms, 0.0 fps");
}
