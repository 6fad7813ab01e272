#include "sim/DepthOrder.h"

#include <array>
#include <utility>

namespace {
constexpr int kDigitBits = 11;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr size_t kBuckets = size_t(1) << kDigitBits;

inline size_t DigitOf(uint64_t key, int digit) {
  return (key >> (digit * kDigitBits)) & (kBuckets - 1);
}
}  // namespace

void RadixSortByKey(KeyedRecord* items, KeyedRecord* scratch, size_t count) {
  if (count < 2) return;
  static thread_local std::array<std::array<size_t, kBuckets>, kDigits> counts;
  for (auto& c : counts) c.fill(0);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t key = items[i].Key;
    for (int d = 0; d < kDigits; ++d) ++counts[d][DigitOf(key, d)];
  }
  KeyedRecord* from = items;
  KeyedRecord* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    std::array<size_t, kBuckets>& c = counts[d];
    // A digit that every key shares leaves the order as it is.
    if (c[DigitOf(from[0].Key, d)] == count) continue;
    size_t offset = 0;
    for (size_t b = 0; b < kBuckets; ++b) offset += std::exchange(c[b], offset);
    for (size_t i = 0; i < count; ++i) {
      const KeyedRecord item = from[i];
      to[c[DigitOf(item.Key, d)]++] = item;
    }
    std::swap(from, to);
  }
  if (from != items) {
    for (size_t i = 0; i < count; ++i) items[i] = from[i];
  }
}
