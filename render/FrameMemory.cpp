#include "render/FrameMemory.h"

#include <malloc.h>

void KeepFreedMemoryForNextFrame() {
  constexpr int kKeptBytes = 128 << 20;
  static const bool once = mallopt(M_TRIM_THRESHOLD, kKeptBytes) == 1;
  static_cast<void>(once);
}
