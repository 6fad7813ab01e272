/*
 * Pins the generator's exact output sequence, which other tests use for expected positions, and
 * checks the jump ahead against single steps.
 */
#include <gtest/gtest.h>

#include "sim/Random.h"

TEST(Random, FirstOutputsFromStateOne) {
  uint32_t state = 1;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(RandomIntegerFrom(state), e);
}

// Both functions take the next output of the same global state, which is put back at the end.
TEST(Random, GlobalGeneratorAndFraction) {
  const uint32_t saved = GetRandomState();
  SetRandomState(1);
  EXPECT_EQ(RandomInteger(), 41);
  EXPECT_EQ(RandomFraction(), 18467 / 32766.0);
  // The largest output divided by 32766 lies just above 1.
  EXPECT_GT(32767 / 32766.0, 1.0);
  SetRandomState(saved);
}

// The counts include zero and values around powers of two; the starts include both ends of the
// 32-bit range.
TEST(Random, AdvanceEqualsSingleSteps) {
  const uint32_t starts[] = {1, 0, 0xffffffffu, 123456789u};
  const uint64_t counts[] = {0, 1, 2, 3, 7, 64, 1000, 65537};
  for (uint32_t start : starts) {
    for (uint64_t count : counts) {
      uint32_t state = start;
      for (uint64_t i = 0; i < count; ++i) RandomIntegerFrom(state);
      EXPECT_EQ(AdvanceRandomState(start, count), state) << start << " + " << count;
    }
  }
  // The period is 2^32.
  EXPECT_EQ(AdvanceRandomState(77, uint64_t(1) << 32), 77u);
}
