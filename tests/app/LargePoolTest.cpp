// The question before a pool that needs more than a quarter of the memory
// available, and memory sizes as people read them.
#include <gtest/gtest.h>

#include "app/core/LargePool.h"
#include "sim/ParticleSystem.h"

namespace {

TEST(LargePool, AsksOnlyBetweenAQuarterAndAllOfTheMemoryAvailable) {
  const uint64_t slots = 1000000;
  const uint64_t needed = PoolBytesNeeded(slots);
  const struct {
    uint64_t available;
    bool asks;
  } cases[] = {
      {needed * 4, false},      // exactly a quarter
      {needed * 4 - 1, true},   // a little more than a quarter
      {needed, true},           // all of it
      {needed - 1, false},      // more than there is: refused, not asked
      {UINT64_MAX, false},      // nothing known
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(LargePoolQuestion(slots, c.available).has_value(), c.asks);
    EXPECT_EQ(LargePoolRefusal(slots, c.available).has_value(), c.available < needed);
  }
  EXPECT_EQ(*LargePoolQuestion(250000000, PoolBytesNeeded(250000000) * 2),
            "The effect's 250000000 particles need " + MemoryText(PoolBytesNeeded(250000000)) +
                " of memory, more than a quarter of the " + MemoryText(PoolBytesNeeded(250000000) * 2) +
                " available. Make them?");
}

TEST(LargePool, ARefusalSaysWhatIsNeededAndWhatThereIs) {
  EXPECT_EQ(*LargePoolRefusal(2000000000, 15ull << 30),
            "Not enough memory for 2000000000 particles: they need " + MemoryText(PoolBytesNeeded(2000000000)) +
                ", and 15.0 GiB are available.");
}

TEST(LargePool, MemoryTextUsesTheLargestUnitBelowTheSize) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {300ull << 20, "300 MiB"},
      {(22ull << 30) + (400ull << 20), "22.4 GiB"},
      {UINT64_MAX, "16.0 EiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoryText(c.bytes), c.text) << c.bytes;
}

}  // namespace
