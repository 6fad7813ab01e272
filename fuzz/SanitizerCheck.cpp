// Not a reader: a target that overflows a signed integer on any input, so
// that `fuzz/run selfcheck` shows a campaign stops at the first
// UndefinedBehaviorSanitizer report instead of printing it and going on.

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile int value = INT_MAX;
  if (size > 0) value = value + (data[0] | 1);
  return 0;
}
