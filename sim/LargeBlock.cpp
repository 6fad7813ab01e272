/*
 * Takes blocks under 2 MB from operator new and larger ones from an anonymous mapping trimmed to
 * start on a 2 MB boundary. Mapped_ records which of the two was used, so that Release gives the
 * memory back the matching way. Moves hand over pointer, size and flag together and leave the
 * source empty, so a block has one owner.
 */
#include "sim/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}  // namespace

LargeBlock::LargeBlock(size_t bytes) : Size_(bytes) {
  if (bytes < kHugePage) {
    Data_ = ::operator new(bytes);
    return;
  }
  // Map a huge page more than asked for and keep the aligned part.
  const size_t mapped = bytes + kHugePage;
  void* const start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t first = reinterpret_cast<uintptr_t>(start);
  // Asking for 3 MB with a mapping from 5 MB to 10 MB keeps 6 MB to 9 MB; the 1 MB on each side is
  // unmapped.
  const uintptr_t aligned = (first + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  const uintptr_t end = first + mapped;
  const uintptr_t keptEnd = aligned + bytes;
  if (aligned != first) munmap(start, aligned - first);
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t tail = (keptEnd + page - 1) & ~(page - 1);
  if (tail < end) munmap(reinterpret_cast<void*>(tail), end - tail);
  Data_ = reinterpret_cast<void*>(aligned);
  // Whole pages, so possibly more than was asked for; Release must unmap exactly this length.
  Size_ = tail - aligned;
  Mapped_ = true;
  // Only a hint: without it (or without transparent huge pages) the block
  // works the same in small pages.
  madvise(Data_, Size_, MADV_HUGEPAGE);
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : Data_(std::exchange(other.Data_, nullptr)),
      Size_(std::exchange(other.Size_, 0)),
      Mapped_(std::exchange(other.Mapped_, false)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    Release();
    Data_ = std::exchange(other.Data_, nullptr);
    Size_ = std::exchange(other.Size_, 0);
    Mapped_ = std::exchange(other.Mapped_, false);
  }
  return *this;
}

void LargeBlock::Release() {
  if (!Data_) return;
  if (Mapped_) munmap(Data_, Size_);
  else ::operator delete(Data_);
  Data_ = nullptr;
  Size_ = 0;
  Mapped_ = false;
}
