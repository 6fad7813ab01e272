/*
 * Copies frames out of the framebuffer through a ring of slots, either pixel buffers or plain
 * vectors. Start fills the slot at NextSlot and queues its index; Take empties the oldest queued
 * one and flips its rows. Slots are freed in the order they were filled, so NextSlot is free
 * whenever the queue is not full.
 */
#include "render/PixelReadback.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// GL delivers the bottom row first, so output row 0 comes from input row height - 1.
void CopyRowsFlipped(const uint8_t* bottomUp, size_t rowBytes, int32_t height, uint8_t* topDown) {
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(topDown + static_cast<size_t>(row) * rowBytes,
                bottomUp + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes);
  }
}

}  // namespace

PixelReadback::PixelReadback(int32_t width, int32_t height, size_t slots)
    : Width(width), Height(height), RowBytes(static_cast<size_t>(width) * 3) {
  // With no slots, Start would take the empty queue for a full one and never read.
  if (slots == 0) slots = 1;
  const size_t bytes = RowBytes * static_cast<size_t>(height);
  if (glGenBuffers && glBindBuffer && glBufferData && glMapBuffer && glUnmapBuffer && glDeleteBuffers) {
    Buffers.resize(slots);
    glGenBuffers(static_cast<GLsizei>(slots), Buffers.data());
    for (uint32_t buffer : Buffers) {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
      glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  } else {
    Direct.assign(slots, std::vector<uint8_t>(bytes));
  }
}

PixelReadback::~PixelReadback() {
  if (!Buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(Buffers.size()), Buffers.data());
}

void PixelReadback::Start() {
  const size_t slots = Buffers.empty() ? Direct.size() : Buffers.size();
  if (Queue.size() == slots) return;  // every slot holds a read not yet taken
  const size_t slot = NextSlot;
  NextSlot = (NextSlot + 1) % slots;
  if (Buffers.empty()) {
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Direct[slot].data());
  } else {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, Buffers[slot]);
    // With a pack buffer bound the pointer is an offset into it, so null means its first byte.
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  Queue.push_back(slot);
}

bool PixelReadback::Take(std::vector<uint8_t>& rgbTopDown) {
  if (Queue.empty()) return false;
  const size_t slot = Queue.front();
  // The slot is given up before mapping, so a failed map loses that frame but does not block the
  // ring.
  Queue.pop_front();
  rgbTopDown.resize(RowBytes * static_cast<size_t>(Height));
  if (Buffers.empty()) {
    CopyRowsFlipped(Direct[slot].data(), RowBytes, Height, rgbTopDown.data());
    return true;
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, Buffers[slot]);
  // Mapping waits until GL has finished the copy.
  const auto* pixels = static_cast<const uint8_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
  if (pixels) {
    CopyRowsFlipped(pixels, RowBytes, Height, rgbTopDown.data());
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return pixels != nullptr;
}
