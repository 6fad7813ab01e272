#pragma once
// The back-to-front order of the pool as unsigned keys. A pool slot goes
// before another when its key is smaller, and equal keys go by record
// address. Living particles order by depth (-0 equal to +0, not-a-number
// depths after every number), dead slots after all living ones.
//
// Large pools sort one 64-bit word per slot (SortWord): a 32-bit key of the
// depth above, the record's index below. Words that share their key come out
// of the sort in record order; OrderTiedRuns then orders them by their whole
// keys. The key is the depth on a fixed-point scale over the range the
// depths are expected in (FixedDepthScale), so that the sort needs only its
// top 22 bits: two radix passes instead of three. Where no scale is known or
// none can be had (the first sort, one depth for all, no finite range), the
// key is the depth rounded to float, sorted whole. Either key only joins
// depths; it never reverses two.

#include <algorithm>
#include <bit>
#include <cmath>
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
// Not-a-number depths and dead slots have keys of their own, above every
// number's of either kind, each with its own top 22 bits (kFixedSortedBits).
inline constexpr uint32_t kDeadWordKey = UINT32_MAX;
inline constexpr uint32_t kNotANumberWordKey = 0xFFFFF800;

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

// Fixed-point keys: the depth's place in [Low, Low + kFixedMaxKey / Scale],
// rounded down; depths outside it get the nearest end.
inline constexpr int kFixedSortedBits = 22;
inline constexpr uint32_t kFixedMaxKey = kNotANumberWordKey - 1;
static_assert(kFixedMaxKey >> (32 - kFixedSortedBits) < kNotANumberWordKey >> (32 - kFixedSortedBits));
static_assert(kNotANumberWordKey >> (32 - kFixedSortedBits) < kDeadWordKey >> (32 - kFixedSortedBits));
static_assert(0xFF800000 < kNotANumberWordKey);  // WordKey(+infinity)

// The lowest and highest of some depths; empty (Low > High) for none.
struct DepthRange {
  double Low = HUGE_VAL, High = -HUGE_VAL;
};

struct FixedDepthScale {
  double Low = 0, High = -1;  // the expected range; none while High < Low
  double Scale = 0;           // key steps per unit of depth
  bool Usable() const { return Low <= High; }
  // The range with a margin of an eighth of its width on each side, or an
  // unusable scale when no finite scale covers it (or it is one depth).
  static FixedDepthScale Around(const DepthRange& range) {
    FixedDepthScale s;
    const double margin = (range.High - range.Low) / 8;
    const double from = range.Low - margin, to = range.High + margin;
    const double scale = kFixedMaxKey / (to - from);
    // Finite and wider than nothing: infinite or not-a-number ends fail here.
    if (!(to - from > 0) || !(scale > 0) || !std::isfinite(scale)) return s;
    s.Low = from;
    s.High = to;
    s.Scale = scale;
    return s;
  }
  // Monotonic: every step rounds the same way for every depth. Without
  // branches, like DepthSortKey.
  uint32_t Key(double depth) const {
    const bool notANumber = depth != depth;
    // Not a number nor outside [0, kFixedMaxKey]: converting those is undefined.
    const double place = std::min(std::max(((notANumber ? Low : depth) - Low) * Scale, 0.0), double(kFixedMaxKey));
    const auto key = static_cast<uint32_t>(static_cast<int64_t>(place));
    return notANumber ? kNotANumberWordKey : key;
  }
};

inline uint64_t SortWord(uint32_t key, uint32_t record, bool mark) {
  return uint64_t(key) << kPayloadBits | uint64_t(record) << 1 | uint64_t(mark);
}
inline uint32_t RecordOfWord(uint64_t word) { return static_cast<uint32_t>(word) >> 1; }
inline bool MarkOfWord(uint64_t word) { return (word & 1) != 0; }

// Stable sort of `count` words by their bits from `lowBit` up (least
// significant digit first). `scratch` holds `count` words; the result is in
// `words`.
void RadixSortHighBits(uint64_t* words, uint64_t* scratch, size_t count, int lowBit);

class HelperThread;
// The same order on the caller and `helper` together, in `scratch` (which
// it returns); `words` is left in some other order.
uint64_t* SortHighBitsOnTwoThreads(uint64_t* words, uint64_t* scratch, size_t count, int lowBit, HelperThread& helper);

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

// After a sort of fixed-point words on their top kFixedSortedBits bits:
// orders each run of numbers that share those bits by their whole words
// (key, then record), then equal keys by full key (OrderTiedRuns). The runs
// are short while the scale fits the depths.
template <typename FullKey>
void FinishFixedKeyOrder(uint64_t* words, size_t count, FullKey&& fullKey) {
  constexpr int kShift = 64 - kFixedSortedBits;
  constexpr uint64_t kReservedPrefix = uint64_t(kNotANumberWordKey) << kPayloadBits >> kShift;
  // The numbers; after them not-a-number, then dead.
  const size_t end = static_cast<size_t>(
      std::partition_point(words, words + count, [](uint64_t w) { return w >> kShift < kReservedPrefix; }) - words);
  auto sharesNext = [words](size_t i) { return ((words[i] ^ words[i + 1]) >> kShift) == 0; };
  size_t i = 0;
  while (i + 1 < end) {
    // Most words share nothing with the next: pass them four at a time,
    // with one branch for the four.
    while (i + 4 < end) {
      const uint64_t a = (words[i] ^ words[i + 1]) >> kShift, b = (words[i + 1] ^ words[i + 2]) >> kShift;
      const uint64_t c = (words[i + 2] ^ words[i + 3]) >> kShift, d = (words[i + 3] ^ words[i + 4]) >> kShift;
      if (std::min(std::min(a, b), std::min(c, d)) == 0) break;
      i += 4;
    }
    if (i + 1 >= end || !sharesNext(i)) {
      ++i;
      continue;
    }
    size_t j = i + 2;
    while (j < end && sharesNext(j - 1)) ++j;
    if (j - i == 2) {
      // Most runs are pairs, most of whose keys differ.
      if (words[i] > words[i + 1]) std::swap(words[i], words[i + 1]);
      if (words[i] >> kPayloadBits != words[i + 1] >> kPayloadBits) {
        i = j;
        continue;
      }
    } else {
      std::sort(words + i, words + j);
    }
    OrderTiedRuns(words + i, j - i, fullKey);
    i = j;
  }
}

// Whether words keyed on a fixed scale, sorted on their top
// kFixedSortedBits bits, show that the scale fits their depths: few of them
// at either end of it (where depths outside it go), and spread over more
// than a sixteenth of it.
inline bool FixedScaleFits(const uint64_t* words, size_t count) {
  constexpr int kShift = 64 - kFixedSortedBits;
  constexpr uint64_t kReservedPrefix = uint64_t(kNotANumberWordKey) << kPayloadBits >> kShift;
  constexpr uint64_t kTopPrefix = uint64_t(kFixedMaxKey) << kPayloadBits >> kShift;
  const uint64_t* const end =
      std::partition_point(words, words + count, [](uint64_t w) { return w >> kShift < kReservedPrefix; });
  if (end == words) return true;
  const size_t allowed = count / 1024;
  const auto atBottom = std::partition_point(words, end, [](uint64_t w) { return w >> kShift == 0; }) - words;
  const auto atTop = end - std::partition_point(words, end, [](uint64_t w) { return w >> kShift < kTopPrefix; });
  if (static_cast<size_t>(atBottom) > allowed || static_cast<size_t>(atTop) > allowed) return false;
  // The spread between the ends, where infinite depths go too.
  if (atBottom + atTop >= end - words) return false;
  const uint64_t spread = (end[-1 - atTop] >> kShift) - (words[atBottom] >> kShift);
  return spread * 16 >= kTopPrefix;
}

// The lowest and highest finite depth of words in their final order, either
// kind of key; `depthOf(record)`.
template <typename DepthOf>
DepthRange SortedFiniteDepthRange(const uint64_t* words, size_t count, DepthOf&& depthOf) {
  const uint64_t* const end = std::partition_point(
      words, words + count, [](uint64_t w) { return w >> kPayloadBits < kNotANumberWordKey; });
  DepthRange range;
  for (const uint64_t* w = words; w != end; ++w) {
    const double depth = depthOf(RecordOfWord(*w));
    if (std::isfinite(depth)) {
      range.Low = depth;
      break;
    }
  }
  for (const uint64_t* w = end; w != words; --w) {
    const double depth = depthOf(RecordOfWord(w[-1]));
    if (std::isfinite(depth)) {
      range.High = depth;
      break;
    }
  }
  return range;
}
