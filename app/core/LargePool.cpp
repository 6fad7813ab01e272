/*
 * Weighs the bytes a pool needs against those available and puts the result into words. The
 * question covers needs above a quarter and up to the whole, the refusal those beyond it, so the
 * same figures never bring both.
 */
#include "app/core/LargePool.h"

#include <cstdio>
#include <iterator>

#include "sim/ParticleSystem.h"

std::optional<std::string> LargePoolQuestion(uint64_t slots, uint64_t available) {
  const uint64_t needed = PoolBytesNeeded(slots);
  // With 4000 bytes available, 1000 needs no question, 1001 to 4000 do, and 4001 is left to
  // LargePoolRefusal.
  if (needed <= available / 4 || needed > available) return std::nullopt;
  return "The effect's " + std::to_string(slots) + " particles need " + MemoryText(needed) +
         " of memory, more than a quarter of the " + MemoryText(available) + " available. Make them?";
}

std::optional<std::string> LargePoolRefusal(uint64_t slots, uint64_t available) {
  const uint64_t needed = PoolBytesNeeded(slots);
  if (needed <= available) return std::nullopt;
  return "Not enough memory for " + std::to_string(slots) + " particles: they need " + MemoryText(needed) +
         ", and " + MemoryText(available) + " are available.";
}

std::string MemoryText(uint64_t bytes) {
  const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // 1536 bytes give "1.5 KiB", 307200 give "300 KiB".
  if (unit == 0 || value >= 100) {
    std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  }
  return text;
}
