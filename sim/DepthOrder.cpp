#include "sim/DepthOrder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "sim/HelperThread.h"

namespace {
constexpr int kDigitBits = 11;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr size_t kBuckets = size_t(1) << kDigitBits;
constexpr size_t kPieces = 8;
using Histogram = std::array<uint32_t, kBuckets>;

inline size_t DigitOf(uint64_t key, int digit) { return (key >> (digit * kDigitBits)) & (kBuckets - 1); }

}  // namespace

void RadixSortByKey(KeyedRecord* items, KeyedRecord* scratch, size_t count, HelperThread* helper) {
  if (count < 2) return;
  // The array is cut into pieces, counted and scattered piece by piece (by
  // either thread); a bucket's items from earlier pieces go before those of
  // later ones, which keeps the sort stable.
  const size_t pieces = helper ? kPieces : 1;
  Histogram counts[kPieces];  // 64 KB
  KeyedRecord* from = items;
  KeyedRecord* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    auto countPiece = [&](size_t k) {
      Histogram& h = counts[k];
      h.fill(0);
      for (size_t i = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); i < end; ++i) {
        ++h[DigitOf(from[i].Key, d)];
      }
    };
    if (helper) helper->ForEach(pieces, countPiece);
    else countPiece(0);
    // A digit that every key shares leaves the order as it is.
    const size_t firstDigit = DigitOf(from[0].Key, d);
    size_t sharing = 0;
    for (size_t k = 0; k < pieces; ++k) sharing += counts[k][firstDigit];
    if (sharing == count) continue;
    uint32_t offset = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      for (size_t k = 0; k < pieces; ++k) offset += std::exchange(counts[k][b], offset);
    }
    auto scatterPiece = [&](size_t k) {
      Histogram& next = counts[k];
      for (size_t i = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); i < end; ++i) {
        const KeyedRecord item = from[i];
        to[next[DigitOf(item.Key, d)]++] = item;
      }
    };
    if (helper) helper->ForEach(pieces, scatterPiece);
    else scatterPiece(0);
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + count, items);
}
