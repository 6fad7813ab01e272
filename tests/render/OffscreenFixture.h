#pragma once
// A fixture that draws into a small offscreen framebuffer: a fresh GL context
// per test and a frame renderer with the viewer's initial state (background
// 192 grey) and its camera applied to the whole framebuffer. Fails the test when no context can be
// made: the render tests must run wherever the program is built.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/CameraFitting.h"
#include "render/FrameRenderer.h"
#include "render/OffscreenContext.h"

using Rgb = std::array<int, 3>;

class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSize = 200;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Context.Create(kSize, kSize, &error)) << error;
    Frame.ContextIsCurrent(ColorRGB{});
    Frame.Resize(kSize, kSize);
  }

  // Pixel (x, y) in window coordinates (origin bottom left).
  Rgb PixelAt(int x, int y) const {
    uint8_t p[3] = {};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  // Every pixel, bottom row first.
  std::vector<Rgb> AllPixels() const {
    std::vector<uint8_t> bytes(static_cast<size_t>(kSize) * kSize * 3);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Rgb> pixels(static_cast<size_t>(kSize) * kSize);
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return pixels;
  }

  OffscreenContext Context;
  FrameRenderer Frame;
  GLCamera& Camera = Frame.Camera();
};

// One integer of the current GL state.
inline GLint IntegerState(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// The smallest rectangle holding every pixel that is not `background`.
struct PixelBounds {
  int MinX = 1 << 30, MinY = 1 << 30, MaxX = -1, MaxY = -1, Count = 0;
  int Width() const { return MaxX - MinX + 1; }
  int Height() const { return MaxY - MinY + 1; }
};

inline PixelBounds BoundsOfChange(const std::vector<Rgb>& pixels, int size, const Rgb& background) {
  PixelBounds b;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (pixels[static_cast<size_t>(y) * size + x] == background) continue;
      b.MinX = std::min(b.MinX, x);
      b.MaxX = std::max(b.MaxX, x);
      b.MinY = std::min(b.MinY, y);
      b.MaxY = std::max(b.MaxY, y);
      ++b.Count;
    }
  }
  return b;
}
