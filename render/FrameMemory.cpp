/*
 * Tunes glibc's allocator once per process, through a static initialiser that later calls skip.
 */
#include "render/FrameMemory.h"

#include <malloc.h>

void KeepFreedMemoryForNextFrame() {
  constexpr int kKeptBytes = 128 << 20;
  constexpr int kLargestHeapBlock = 32 << 20;  // the most glibc takes
  // The second setting is tried only if the first succeeds; a refusal is ignored, since this
  // affects speed alone.
  static const bool once =
      mallopt(M_TRIM_THRESHOLD, kKeptBytes) == 1 && mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1;
  static_cast<void>(once);
}
