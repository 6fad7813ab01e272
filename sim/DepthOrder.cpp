#include "sim/DepthOrder.h"

#include <array>
#include <utility>

#include "sim/HelperThread.h"

namespace {
constexpr int kDigitBits = 11;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr size_t kBuckets = size_t(1) << kDigitBits;
using Histogram = std::array<size_t, kBuckets>;

inline size_t DigitOf(uint64_t key, int digit) { return (key >> (digit * kDigitBits)) & (kBuckets - 1); }

void Count(const KeyedRecord* items, size_t begin, size_t end, int digit, Histogram& counts) {
  counts.fill(0);
  for (size_t i = begin; i < end; ++i) ++counts[DigitOf(items[i].Key, digit)];
}

// Moves items[begin, end) to their places in `to`; `next` holds, per bucket,
// the place of the next item and is advanced.
void Scatter(const KeyedRecord* items, size_t begin, size_t end, int digit, Histogram& next, KeyedRecord* to) {
  for (size_t i = begin; i < end; ++i) {
    const KeyedRecord item = items[i];
    to[next[DigitOf(item.Key, digit)]++] = item;
  }
}

}  // namespace

void RadixSortByKey(KeyedRecord* items, KeyedRecord* scratch, size_t count, HelperThread* helper) {
  if (count < 2) return;
  // Each half of the array is counted and scattered by its own thread; the
  // first half's items of a bucket go before the second half's, which keeps
  // the sort stable.
  Histogram counts[2];  // one per half; 32 KB
  const size_t middle = helper ? count / 2 : count;
  KeyedRecord* from = items;
  KeyedRecord* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    auto countFirst = [&] { Count(from, 0, middle, d, counts[0]); };
    auto countSecond = [&] { Count(from, middle, count, d, counts[1]); };
    if (helper) helper->RunAlongside(countSecond, countFirst);
    else {
      countFirst();
      counts[1].fill(0);
    }
    // A digit that every key shares leaves the order as it is.
    const size_t firstDigit = DigitOf(from[0].Key, d);
    if (counts[0][firstDigit] + counts[1][firstDigit] == count) continue;
    size_t offset = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      offset += std::exchange(counts[0][b], offset);
      offset += std::exchange(counts[1][b], offset);
    }
    auto scatterFirst = [&] { Scatter(from, 0, middle, d, counts[0], to); };
    auto scatterSecond = [&] { Scatter(from, middle, count, d, counts[1], to); };
    if (helper) helper->RunAlongside(scatterSecond, scatterFirst);
    else scatterFirst();
    std::swap(from, to);
  }
  if (from != items) {
    for (size_t i = 0; i < count; ++i) items[i] = from[i];
  }
}
