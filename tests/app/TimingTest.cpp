// The stopwatch and the two timing rings, with a counter the test sets.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/core/CPerfTimer.h"
#include "app/core/TimingRing.h"

namespace {

int64_t g_counter = 0;
int64_t g_stepPerRead = 0;  // the counter advances this much on every read
// The step is added before the value is returned, so two reads in a row differ by exactly
// g_stepPerRead.
int64_t ReadFakeCounter() {
  g_counter += g_stepPerRead;
  return g_counter;
}

struct FakeCounterFixture : ::testing::Test {
  // The counter and its step are globals, so they are set anew before each test.
  void SetUp() override {
    g_counter = 1'000'000;
    g_stepPerRead = 3;  // an empty start+stop costs 3 ticks
    CPerfTimer::UseCounterForTesting(&ReadFakeCounter, 1000);  // 1 tick = 1 ms
  }
};

TEST_F(FakeCounterFixture, FirstTimerCalibratesOnceAndLaterOnesDoNot) {
  CPerfTimer first;
  EXPECT_EQ(CPerfTimer::Frequency(), 1000);
  // Calibration sees start and stop 3 ticks apart and keeps -3, to be added to later measurements.
  EXPECT_EQ(CPerfTimer::CalibrationAdjust(), -3);
  // Had the second timer calibrated again, the adjustment would now be -100.
  g_stepPerRead = 100;
  CPerfTimer second;
  EXPECT_EQ(CPerfTimer::CalibrationAdjust(), -3);
  EXPECT_EQ(first.ElapsedMilliseconds(), 0.0);  // never started
}

TEST_F(FakeCounterFixture, MeasurementHasTheCalibrationCostTakenOff) {
  CPerfTimer timer;
  // The step goes to 0 after the timer is built, so calibration has seen 3 ticks and time now
  // moves only where the test adds to it: 20 - 3 = 17 ticks, or 17 ms.
  g_stepPerRead = 0;
  timer.Start();
  g_counter += 20;
  timer.Stop();
  EXPECT_DOUBLE_EQ(timer.ElapsedMilliseconds(), 17.0);
  // Stopping a stopped timer changes nothing.
  g_counter += 50;
  timer.Stop();
  EXPECT_DOUBLE_EQ(timer.ElapsedMilliseconds(), 17.0);
}

TEST_F(FakeCounterFixture, ShorterThanTheCalibrationReadsZero) {
  CPerfTimer timer;
  g_stepPerRead = 0;
  timer.Start();
  // 2 - 3 would be -1; the result is held at zero.
  g_counter += 2;
  timer.Stop();
  EXPECT_EQ(timer.ElapsedMilliseconds(), 0.0);
}

TEST_F(FakeCounterFixture, RunningTimerReportsWithoutStopping) {
  CPerfTimer timer;
  g_stepPerRead = 0;
  timer.Start();
  g_counter += 10;
  EXPECT_DOUBLE_EQ(timer.ElapsedMilliseconds(), 7.0);
  // Time still counts from Start and the cost comes off once: 10 + 10 - 3 = 17.
  g_counter += 10;
  EXPECT_DOUBLE_EQ(timer.ElapsedMilliseconds(), 17.0);
}

TEST_F(FakeCounterFixture, NoCounterFrequencyMeansRawTicks) {
  // A frequency of 0 is replaced by 1, so it can be divided by.
  CPerfTimer::UseCounterForTesting(&ReadFakeCounter, 0);
  CPerfTimer timer;
  EXPECT_EQ(CPerfTimer::Frequency(), 1);
}

TEST(TimingRing, FirstEntryLandsInSlotOneAndTheFiftiethInSlotZero) {
  TimingRing ring;
  // Index moves on before the value is stored, which leaves slot 0 for last.
  ring.Record(2.0);
  EXPECT_EQ(ring.Index, 1);
  EXPECT_EQ(ring.Times[1], 2.0);
  EXPECT_EQ(ring.Latest(), 2.0);
  // Value i lands in slot i % 50, so 50 wraps to slot 0 and 51 then overwrites the 2.0 in slot 1.
  for (int i = 2; i <= 50; ++i) ring.Record(i);
  EXPECT_EQ(ring.Index, 0);
  EXPECT_EQ(ring.Times[0], 50.0);
  ring.Record(51);
  EXPECT_EQ(ring.Index, 1);
  EXPECT_EQ(ring.Times[1], 51.0);
}

TEST(TimingRing, AverageCountsUnfilledSlotsAsZero) {
  TimingRing ring;
  EXPECT_EQ(ring.Average(), 0.0);
  // Ten times 2.0 is 20, spread over 50 slots: 0.4.
  for (int i = 0; i < 10; ++i) ring.Record(2.0);
  EXPECT_DOUBLE_EQ(ring.Average(), 0.4);
  // After 60 records the average covers exactly the last 50.
  for (int i = 0; i < 50; ++i) ring.Record(1.0);
  EXPECT_DOUBLE_EQ(ring.Average(), 1.0);
  ring.Clear();
  EXPECT_EQ(ring.Average(), 0.0);
  EXPECT_EQ(ring.Index, 0);
}

}  // namespace
