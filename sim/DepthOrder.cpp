#include "sim/DepthOrder.h"

#include <array>
#include <utility>

namespace {
constexpr int kMaxDigitBits = 12;
constexpr size_t kMaxBuckets = size_t(1) << kMaxDigitBits;
}  // namespace

// One thread: with two, the words that both write fall into shared cache
// lines, and sharing them costs more than the second thread gains.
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
