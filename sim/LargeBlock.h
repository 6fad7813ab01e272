#pragma once
// Memory for large arrays that are filled at once, such as a checkpoint's
// copy of the pool. Blocks of 2 MB and more are asked for in 2 MB pages
// where the system allows it: touching fresh memory 4 KB page by page costs
// more than filling it. Smaller blocks come from the ordinary allocator.

#include <cstddef>

class LargeBlock {
 public:
  LargeBlock() = default;
  // At least `bytes` bytes, not cleared; throws std::bad_alloc.
  explicit LargeBlock(size_t bytes);
  ~LargeBlock() { Release(); }
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  void* Data() const { return Data_; }
  size_t Size() const { return Size_; }

 private:
  void Release();

  void* Data_ = nullptr;
  size_t Size_ = 0;
  bool Mapped_ = false;
};
