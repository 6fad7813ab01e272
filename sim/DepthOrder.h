#pragma once
// The back-to-front order of the pool as unsigned keys. A pool slot goes
// before another when its key is smaller, and equal keys go by record
// address. Living particles order by depth (-0 equal to +0, not-a-number
// depths after every number), dead slots after all living ones.
//
// Large pools sort one 64-bit word per slot: the key's high bits, with the
// record's index in the low bits (see SortWord). Words that share their high
// bits come out of the sort in record order; OrderTiedRuns then orders them
// by their whole keys. Depths that agree in all those bits are rare, so that
// pass mostly only looks.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr uint64_t kDeadSortKey = UINT64_MAX;
inline constexpr uint64_t kNotANumberSortKey = UINT64_MAX - 1;

// Orders like the depths themselves; +infinity maps to 0xFFF0..., below the
// not-a-number key.
// Without branches: the signs of depths in a pool are no pattern to predict.
inline uint64_t DepthSortKey(double depth) {
  const uint64_t bits = std::bit_cast<uint64_t>(depth + 0.0);  // -0 + 0 is +0
  const uint64_t negative = static_cast<uint64_t>(static_cast<int64_t>(bits) >> 63);
  const uint64_t key = bits ^ (negative | (uint64_t(1) << 63));
  return depth != depth ? kNotANumberSortKey : key;
}

// A sort word's low bits (its payload): a mark that the caller carries
// along with the slot in bit 0, and the record's index above it.
inline int PayloadBits(size_t count) { return 1 + (count > 1 ? std::bit_width(count - 1) : 0); }
inline uint32_t RecordOfWord(uint64_t word, int payloadBits) {
  return static_cast<uint32_t>((word & ((uint64_t(1) << payloadBits) - 1)) >> 1);
}
inline bool MarkOfWord(uint64_t word) { return (word & 1) != 0; }

// The high bits of `key` above the payload, which keep the keys' order,
// with the payload below them. Dead slots get the highest high bits and
// not-a-number depths the next, so neither ties with the other nor with a
// number (the highest number, +infinity, has low high bits to spare).
inline uint64_t SortWord(uint64_t key, uint32_t record, bool mark, int payloadBits) {
  const uint64_t low = (uint64_t(1) << payloadBits) - 1;
  const uint64_t high = key == kNotANumberSortKey ? ~low - (low + 1) : key & ~low;
  return high | uint64_t(record) << 1 | uint64_t(mark);
}

class HelperThread;

// Stable sort of `count` words by their bits from `lowBit` up (least
// significant digit first). `scratch` holds `count` words; the result is in
// `words`. With a helper, two threads share it.
void RadixSortHighBits(uint64_t* words, uint64_t* scratch, size_t count, int lowBit, HelperThread* helper = nullptr);

// True when the sorted word at `i` shares its high bits with the next one
// and they are not the dead or not-a-number words (all of one key each).
inline bool TiesWithNext(const uint64_t* words, size_t i, size_t count, int payloadBits) {
  if (i + 1 >= count) return false;
  const uint64_t high = words[i] >> payloadBits;
  const uint64_t all = UINT64_MAX >> payloadBits;
  return high == words[i + 1] >> payloadBits && high != all && high != all - 1;
}

// Orders the runs of sorted words that share their high bits by
// `fullKey(record)`, equal keys by record; true when that moved any word.
template <typename FullKey>
bool OrderTiedRuns(uint64_t* words, size_t count, int payloadBits, FullKey&& fullKey) {
  const uint64_t low = (uint64_t(1) << payloadBits) - 1;
  std::vector<std::pair<uint64_t, uint64_t>> run;  // full key, payload
  bool moved = false;
  for (size_t i = 0; i < count;) {
    size_t j = i + 1;
    if (TiesWithNext(words, i, count, payloadBits)) {
      while (j < count && (words[j] >> payloadBits) == (words[i] >> payloadBits)) ++j;
      run.clear();
      for (size_t k = i; k < j; ++k) run.emplace_back(fullKey(RecordOfWord(words[k], payloadBits)), words[k] & low);
      // The payloads order like the records.
      if (!std::is_sorted(run.begin(), run.end())) {
        std::sort(run.begin(), run.end());
        for (size_t k = i; k < j; ++k) words[k] = (words[k] & ~low) | run[k - i].second;
        moved = true;
      }
    }
    i = j;
  }
  return moved;
}
