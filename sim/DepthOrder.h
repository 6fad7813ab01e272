#pragma once
// The back-to-front order of the pool as unsigned keys. A pool slot goes
// before another when its key is smaller, and equal keys go by record
// address. Living particles order by depth (-0 equal to +0, not-a-number
// depths after every number), dead slots after all living ones.

#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kDeadSortKey = UINT64_MAX;
inline constexpr uint64_t kNotANumberSortKey = UINT64_MAX - 1;

// Orders like the depths themselves; +infinity maps to 0xFFF0..., below the
// not-a-number key.
inline uint64_t DepthSortKey(double depth) {
  if (depth != depth) return kNotANumberSortKey;
  if (depth == 0) depth = 0.0;
  const uint64_t bits = std::bit_cast<uint64_t>(depth);
  return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

struct KeyedRecord {
  uint64_t Key;
  uint32_t Record;  // index of the record in its block: the address order
};

class HelperThread;

// Stable sort by Key (least significant digit first). `scratch` holds `count`
// entries; the result is in `items`. With a helper, two threads share it.
void RadixSortByKey(KeyedRecord* items, KeyedRecord* scratch, size_t count, HelperThread* helper = nullptr);
