#include "sim/DepthOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "sim/HelperThread.h"

namespace {
constexpr int kMaxDigitBits = 12;
constexpr size_t kMaxBuckets = size_t(1) << kMaxDigitBits;
}  // namespace

// One thread: two sharing the passes write words that fall into shared
// cache lines, which costs more than the second thread gains (two threads
// share a sort in SortHighBitsOnTwoThreads instead).
void RadixSortHighBits(uint64_t* words, uint64_t* scratch, size_t count, int lowBit) {
  if (count < 2 || lowBit >= 64) return;
  // The sorted bits in digits of equal width, as few as the widest allows.
  const int bits = 64 - lowBit;
  const int digits = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
  const int digitBits = (bits + digits - 1) / digits;
  const size_t buckets = size_t(1) << digitBits;
  std::array<uint32_t, kMaxBuckets> next;
  uint64_t* from = words;
  uint64_t* to = scratch;
  for (int d = 0; d < digits; ++d) {
    const int shift = lowBit + d * digitBits;
    const uint64_t mask = buckets - 1;
    std::fill(next.begin(), next.begin() + buckets, 0u);
    for (size_t i = 0; i < count; ++i) ++next[(from[i] >> shift) & mask];
    // A digit that every word shares leaves the order as it is.
    if (next[(from[0] >> shift) & mask] == count) continue;
    uint32_t offset = 0;
    for (size_t b = 0; b < buckets; ++b) offset += std::exchange(next[b], offset);
    for (size_t i = 0; i < count; ++i) {
      const uint64_t word = from[i];
      to[next[(word >> shift) & mask]++] = word;
    }
    std::swap(from, to);
  }
  if (from != words) std::copy(from, from + count, words);
}

namespace {
// The first `outputs` words of the merge of the sorted runs at `a` and `b`
// (each at least `outputs` long) by their bits from `lowBit` up, the first
// run's words before the second's equal ones.
void MergeFront(const uint64_t* a, const uint64_t* b, uint64_t* out, size_t outputs, int lowBit) {
  for (size_t i = 0; i < outputs; ++i) {
    const uint64_t x = *a, y = *b;
    const bool second = (y >> lowBit) < (x >> lowBit);
    out[i] = second ? y : x;
    b += second;
    a += !second;
  }
}

// The last `outputs` words of the same merge, where the second run is
// `outputs` long and the first may be shorter; written back to front.
void MergeBack(const uint64_t* a, size_t na, const uint64_t* b, uint64_t* out, size_t outputs, int lowBit) {
  ptrdiff_t i = static_cast<ptrdiff_t>(na) - 1, j = static_cast<ptrdiff_t>(outputs) - 1;
  for (ptrdiff_t k = j; k >= 0; --k) {
    if (i < 0) {
      out[k] = b[j--];
      continue;
    }
    const uint64_t x = a[i], y = b[j];
    const bool first = (x >> lowBit) > (y >> lowBit);
    out[k] = first ? x : y;
    i -= first;
    j -= !first;
  }
}
}  // namespace

// Each thread sorts half, then one merges the halves from the front and the
// other from the back: the threads write only their own halves, and read
// each other's words only once.
uint64_t* SortHighBitsOnTwoThreads(uint64_t* words, uint64_t* scratch, size_t count, int lowBit, HelperThread& helper) {
  if (lowBit >= 64) {  // no bits to sort by
    std::copy(words, words + count, scratch);
    return scratch;
  }
  const size_t half = count / 2;
  auto sortHalf = [&](size_t k) {
    const size_t from = k == 0 ? 0 : half, to = k == 0 ? half : count;
    RadixSortHighBits(words + from, scratch + from, to - from, lowBit);
  };
  helper.ForEach(2, sortHalf);
  auto mergeHalf = [&](size_t k) {
    if (k == 0) MergeFront(words, words + half, scratch, half, lowBit);
    else MergeBack(words, half, words + half, scratch + half, count - half, lowBit);
  };
  helper.ForEach(2, mergeHalf);
  return scratch;
}
