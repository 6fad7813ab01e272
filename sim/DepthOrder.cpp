#include "sim/DepthOrder.h"

#include <array>
#include <utility>

#include "sim/HelperThread.h"

namespace {
constexpr int kMaxDigitBits = 12;
constexpr size_t kMaxBuckets = size_t(1) << kMaxDigitBits;
constexpr size_t kPieces = 8;
using Histogram = std::array<uint32_t, kMaxBuckets>;
}  // namespace

void RadixSortHighBits(uint64_t* words, uint64_t* scratch, size_t count, int lowBit, HelperThread* helper) {
  if (count < 2 || lowBit >= 64) return;
  // The sorted bits in digits of equal width, as few as the widest allows.
  const int bits = 64 - lowBit;
  const int digits = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
  const int digitBits = (bits + digits - 1) / digits;
  const size_t buckets = size_t(1) << digitBits;
  // The array is cut into pieces, counted and scattered piece by piece (by
  // either thread); a bucket's words from earlier pieces go before those of
  // later ones, which keeps the sort stable.
  const size_t pieces = helper ? kPieces : 1;
  Histogram counts[kPieces];  // 128 KB
  uint64_t* from = words;
  uint64_t* to = scratch;
  for (int d = 0; d < digits; ++d) {
    const int shift = lowBit + d * digitBits;
    const uint64_t mask = buckets - 1;
    auto countPiece = [&](size_t k) {
      uint32_t* h = counts[k].data();
      std::fill(h, h + buckets, 0u);
      for (size_t i = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); i < end; ++i) {
        ++h[(from[i] >> shift) & mask];
      }
    };
    if (helper) helper->ForEach(pieces, countPiece);
    else countPiece(0);
    // A digit that every word shares leaves the order as it is.
    const size_t firstDigit = (from[0] >> shift) & mask;
    size_t sharing = 0;
    for (size_t k = 0; k < pieces; ++k) sharing += counts[k][firstDigit];
    if (sharing == count) continue;
    uint32_t offset = 0;
    for (size_t b = 0; b < buckets; ++b) {
      for (size_t k = 0; k < pieces; ++k) offset += std::exchange(counts[k][b], offset);
    }
    auto scatterPiece = [&](size_t k) {
      uint32_t* next = counts[k].data();
      for (size_t i = PieceStart(k, pieces, count), end = PieceStart(k + 1, pieces, count); i < end; ++i) {
        const uint64_t word = from[i];
        to[next[(word >> shift) & mask]++] = word;
      }
    };
    if (helper) helper->ForEach(pieces, scatterPiece);
    else scatterPiece(0);
    std::swap(from, to);
  }
  if (from != words) std::copy(from, from + count, words);
}
