#include "export/Transparency.h"

#include <algorithm>

namespace {

// round(value x 255 / alpha), at most 255; 0 where alpha is 0.
inline uint8_t Unpremultiply(int value, int alpha) {
  if (alpha == 0) return 0;
  return static_cast<uint8_t>(std::min(255, (value * 255 + alpha / 2) / alpha));
}

inline void WritePixel(const uint8_t* black, int alpha, uint8_t* out) {
  for (int c = 0; c < 3; ++c) out[c] = Unpremultiply(black[c], alpha);
  out[3] = static_cast<uint8_t>(alpha);
}

}  // namespace

void AlphaFromBlackAndWhite(const uint8_t* onBlack, const uint8_t* onWhite, size_t pixels, uint8_t* rgba) {
  for (size_t i = 0; i < pixels; ++i, onBlack += 3, onWhite += 3, rgba += 4) {
    // The three channels see the same coverage; their mean difference
    // rounds the least.
    const int difference = (onWhite[0] - onBlack[0]) + (onWhite[1] - onBlack[1]) + (onWhite[2] - onBlack[2]);
    const int alpha = std::clamp(255 - (difference + 1) / 3, 0, 255);
    WritePixel(onBlack, alpha, rgba);
  }
}

void AlphaFromBrightestChannel(const uint8_t* onBlack, size_t pixels, uint8_t* rgba) {
  for (size_t i = 0; i < pixels; ++i, onBlack += 3, rgba += 4) {
    WritePixel(onBlack, std::max({onBlack[0], onBlack[1], onBlack[2]}), rgba);
  }
}
