#include "export/ExportMemory.h"

#include <malloc.h>

void KeepFreedMemoryForNextExport() {
  // Blocks below this come from the heap instead of mappings of their own;
  // 32 MiB is the largest glibc takes.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Free memory at the top of the heap is given back only beyond this.
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}
