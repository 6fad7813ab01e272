#pragma once
// Reads frames back from the current context's framebuffer without making
// the drawing wait for each read: Start copies the framebuffer into the next
// of a ring of pixel buffer objects and returns at once; Take, called after
// more drawing has been queued, maps the oldest started copy. Where the
// context has no pixel buffer objects (GLEW did not find glGenBuffers), Start
// reads at once with glReadPixels and Take hands the pixels over.
//
// GL state: binds GL_PIXEL_PACK_BUFFER only inside Start and Take and leaves
// it unbound (0); relies on GL_PACK_ALIGNMENT 1 (InitializeGLState sets it).
// Create, use and destroy it while the same context is current.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class PixelReadback {
 public:
  // `slots` reads may be in flight at once.
  PixelReadback(int32_t width, int32_t height, size_t slots);
  ~PixelReadback();
  PixelReadback(const PixelReadback&) = delete;
  PixelReadback& operator=(const PixelReadback&) = delete;

  // Starts reading the framebuffer as it will be once the drawing queued so
  // far is done. At most `slots` reads may be pending.
  void Start();
  // The oldest pending read as packed RGB, top row first. False when none is
  // pending or the buffer cannot be mapped.
  bool Take(std::vector<uint8_t>& rgbTopDown);

  size_t Pending() const { return Queue.size(); }
  bool UsesPixelBuffers() const { return !Buffers.empty(); }

 private:
  int32_t Width, Height;
  size_t RowBytes;
  std::vector<uint32_t> Buffers;               // GL buffer names, empty without PBOs
  std::vector<std::vector<uint8_t>> Direct;    // the fallback's pixels, one per slot
  std::deque<size_t> Queue;                    // started slots, oldest first
  size_t NextSlot = 0;
};
