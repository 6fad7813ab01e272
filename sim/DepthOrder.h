#pragma once
// The back-to-front order of the pool as unsigned keys. A pool slot goes
// before another when its key is smaller, and equal keys go by record
// address. Living particles order by depth (-0 equal to +0, not-a-number
// depths after every number), dead slots after all living ones.
//
// Large pools sort one 64-bit word per slot (SortWord): a key of the depth
// rounded to float above, the record's index below. Words that share their
// key come out of the sort in record order; OrderTiedRuns then orders them
// by their whole keys. Depths that agree as floats are rare, so that pass
// mostly only looks.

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

// A sort word: the 32-bit WordKey above the payload, which is a mark that
// the caller carries along with the slot in bit 0 and the record's index
// above it.
inline constexpr int kPayloadBits = 32;
inline constexpr size_t kMaxWordRecords = size_t(1) << (kPayloadBits - 1);
inline constexpr uint32_t kDeadWordKey = UINT32_MAX;
inline constexpr uint32_t kNotANumberWordKey = UINT32_MAX - 1;

// The depth rounded to float, as a key that orders like it (-0 equal to +0,
// +infinity 0xFF800000, below the not-a-number key). Rounding keeps the
// order but joins depths closer than a float tells apart (and those beyond
// its range); OrderTiedRuns parts them again.
inline uint32_t WordKey(double depth) {
  const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(depth) + 0.0f);
  const uint32_t negative = static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31);
  const uint32_t key = bits ^ (negative | (uint32_t(1) << 31));
  return depth != depth ? kNotANumberWordKey : key;
}

inline uint64_t SortWord(uint32_t key, uint32_t record, bool mark) {
  return uint64_t(key) << kPayloadBits | uint64_t(record) << 1 | uint64_t(mark);
}
inline uint32_t RecordOfWord(uint64_t word) { return static_cast<uint32_t>(word) >> 1; }
inline bool MarkOfWord(uint64_t word) { return (word & 1) != 0; }

// Stable sort of `count` words by their bits from `lowBit` up (least
// significant digit first). `scratch` holds `count` words; the result is in
// `words`.
void RadixSortHighBits(uint64_t* words, uint64_t* scratch, size_t count, int lowBit);

// True when the sorted word at `i` shares its key with the next one and they
// are not the dead or not-a-number words (all of one full key each).
inline bool TiesWithNext(const uint64_t* words, size_t i, size_t count) {
  if (i + 1 >= count) return false;
  const uint64_t key = words[i] >> kPayloadBits;
  return key == words[i + 1] >> kPayloadBits && key < kNotANumberWordKey;
}

// Orders the runs of sorted words that share their key by
// `fullKey(record)` (DepthSortKey), equal keys by record.
template <typename FullKey>
void OrderTiedRuns(uint64_t* words, size_t count, FullKey&& fullKey) {
  const uint64_t low = (uint64_t(1) << kPayloadBits) - 1;
  std::vector<std::pair<uint64_t, uint64_t>> run;  // full key, payload
  for (size_t i = 0; i < count;) {
    size_t j = i + 1;
    if (TiesWithNext(words, i, count)) {
      while (j < count && (words[j] >> kPayloadBits) == (words[i] >> kPayloadBits)) ++j;
      run.clear();
      for (size_t k = i; k < j; ++k) run.emplace_back(fullKey(RecordOfWord(words[k])), words[k] & low);
      // The payloads order like the records.
      if (!std::is_sorted(run.begin(), run.end())) {
        std::sort(run.begin(), run.end());
        for (size_t k = i; k < j; ++k) words[k] = (words[k] & ~low) | run[k - i].second;
      }
    }
    i = j;
  }
}
