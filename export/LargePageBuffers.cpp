#include "export/LargePageBuffers.h"

#include <algorithm>
#include <new>

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kAlignment = 64;
constexpr size_t kBuffersPerBlock = 16;

size_t RoundUp(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }
}  // namespace

LargePageBuffers::LargePageBuffers(size_t bufferBytes)
    : BufferBytes(RoundUp(std::max<size_t>(bufferBytes, 1), kAlignment)),
      BlockBytes(RoundUp(BufferBytes * kBuffersPerBlock, kLargePage)) {}

uint8_t* LargePageBuffers::Take() {
  if (static_cast<size_t>(End - Next) < BufferBytes) {
    // A whole number of large pages, so the block starts on one and every
    // buffer is 64-byte aligned; its pages are only made when first written.
    try {
      Blocks.emplace_back(BlockBytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    Next = static_cast<uint8_t*>(Blocks.back().Data());
    End = Next + BlockBytes;
  }
  uint8_t* buffer = Next;
  Next += BufferBytes;
  return buffer;
}
