#pragma once
// A GL context of our own that needs no window system: EGL on Mesa's
// surfaceless platform, desktop GL (compatibility profile), drawing into an
// RGBA8 pbuffer with a depth buffer of at least 24 bits. Used by the headless
// render command, the render tests and the benchmarks. Several may exist at
// once; the one made current last is current. Use from one thread.

#include <cstdint>
#include <string>
#include <vector>

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Creates the context with a width x height framebuffer and makes it
  // current on this thread. False, with the reason in `error`, when no such
  // context can be made; the object then holds nothing.
  bool Create(int32_t width, int32_t height, std::string* error);
  // Releases the context (also done by the destructor).
  void Destroy();

  bool IsCurrent() const { return Context != nullptr; }
  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }

  // The framebuffer's RGB bytes after glFinish, top row first (the order of
  // a PNG).
  std::vector<uint8_t> ReadRgbTopDown() const;

 private:
  void* Display = nullptr;  // EGLDisplay
  void* Surface = nullptr;  // EGLSurface
  void* Context = nullptr;  // EGLContext
  int32_t Width_ = 0;
  int32_t Height_ = 0;
};
