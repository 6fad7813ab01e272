/*
 * Cuts the steady clock's milliseconds to their low 32 bits: 4294967297 becomes 1.
 */
#include "app/core/TickCount.h"

#include <chrono>

uint32_t GetTickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
