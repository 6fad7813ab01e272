#include "export/LargePageBuffers.h"

#include <sys/mman.h>

#include <algorithm>

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kAlignment = 64;
constexpr size_t kBuffersPerBlock = 16;

size_t RoundUp(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }
}  // namespace

LargePageBuffers::LargePageBuffers(size_t bufferBytes)
    : BufferBytes(RoundUp(std::max<size_t>(bufferBytes, 1), kAlignment)),
      BlockBytes(RoundUp(BufferBytes * kBuffersPerBlock, kLargePage)) {}

LargePageBuffers::~LargePageBuffers() {
  for (const Block& block : Blocks) munmap(block.Mapping, block.MappedBytes);
}

uint8_t* LargePageBuffers::Take() {
  if (static_cast<size_t>(End - Next) < BufferBytes) {
    // Mapped with room to start on a large-page boundary; the pages are
    // only made when first written.
    const size_t mappedBytes = BlockBytes + kLargePage;
    void* mapping = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    Blocks.push_back({mapping, mappedBytes});
    auto* start = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(mapping), kLargePage));
    madvise(start, BlockBytes, MADV_HUGEPAGE);  // a hint: without it the block works with small pages
    Next = start;
    End = start + BlockBytes;
  }
  uint8_t* buffer = Next;
  Next += BufferBytes;
  return buffer;
}
