#pragma once
// A FrameSource without GL: a soft disc that moves from frame to frame,
// coloured, with alpha falling off to 0 at its rim, "over"-composed on the
// backdrop the way GL blends with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA. It
// can fail at a chosen frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "export/Exporter.h"

class PatternSource : public FrameSource {
 public:
  PatternSource(int width, int height, Backdrop backdrop, const uint8_t background[3] = nullptr)
      : Width(width), Height(height), Mode(backdrop) {
    if (background) std::copy(background, background + 3, Background);
  }

  // The layer of frame `frame` (from 1): straight RGBA, top row first.
  std::vector<uint8_t> Layer(uint32_t frame) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4);
    const double cx = Width * (0.3 + 0.05 * frame), cy = Height * 0.5, radius = Height * 0.4;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * Width + x) * 4];
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
        p[0] = static_cast<uint8_t>(40 + 200 * x / Width);
        p[1] = static_cast<uint8_t>(220 - 150 * y / Height);
        p[2] = static_cast<uint8_t>(30 * frame % 256);
        p[3] = static_cast<uint8_t>(std::lround(255 * std::clamp(1.5 - 1.5 * d, 0.0, 1.0)));
      }
    }
    return rgba;
  }

  // The layer drawn on `backdrop` (RGB), rounded as an 8-bit framebuffer does.
  std::vector<uint8_t> Composed(uint32_t frame, const uint8_t backdrop[3]) const {
    const std::vector<uint8_t> layer = Layer(frame);
    std::vector<uint8_t> rgb(static_cast<size_t>(Width) * Height * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
      const double a = layer[4 * i + 3] / 255.0;
      for (int c = 0; c < 3; ++c) {
        rgb[3 * i + c] = static_cast<uint8_t>(std::lround(layer[4 * i + c] * a + backdrop[c] * (1 - a)));
      }
    }
    return rgb;
  }

  bool Next(DrawnFrame& drawn, std::string* error) override {
    ++Frame;
    if (Frame == FailAt) {
      *error = "the pattern fails here";
      return false;
    }
    static const uint8_t kBlack[3] = {0, 0, 0}, kWhite[3] = {255, 255, 255};
    drawn.First = Composed(Frame, Mode == Backdrop::Background ? Background : kBlack);
    if (Mode == Backdrop::BlackAndWhite) drawn.Second = Composed(Frame, kWhite);
    return true;
  }

  int Width, Height;
  Backdrop Mode;
  uint8_t Background[3] = {192, 192, 192};
  uint32_t Frame = 0;
  uint32_t FailAt = 0;  // 0: never
};
