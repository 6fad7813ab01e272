#pragma once
// Equal-sized buffers carved from large blocks that the kernel is asked to
// back with 2 MiB pages (LargeBlock). A GIF keeps every frame until the palette is made:
// with 4 KiB pages, each frame's first write costs a page fault per 4 KiB,
// which on a virtual machine can cost more than the encoding. Buffers are
// never given back one by one; all of them go when this object does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/LargeBlock.h"

class LargePageBuffers {
 public:
  explicit LargePageBuffers(size_t bufferBytes);
  LargePageBuffers(const LargePageBuffers&) = delete;
  LargePageBuffers& operator=(const LargePageBuffers&) = delete;

  // A new buffer of bufferBytes, 64-byte aligned and not cleared; nullptr
  // when no memory is left.
  uint8_t* Take();

 private:
  size_t BufferBytes;
  size_t BlockBytes;
  std::vector<LargeBlock> Blocks;
  uint8_t* Next = nullptr;  // in the newest block
  uint8_t* End = nullptr;
};
