#pragma once
// Small helpers shared by the image decoders.

#include <cstddef>
#include <cstdint>
#include <string>

class GLTexture;

// Little-endian fields of a file held in memory; the caller checks bounds.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Empties `image`, records `reason` and returns false.
bool RefuseImage(GLTexture& image, std::string reason);

// True when an image of these sizes may be read: both sides positive and at
// most kMaxImageBytes of pixels. Otherwise refuses `image` with the reason.
bool AcceptableImageSize(GLTexture& image, int64_t width, int64_t height, int bytesPerPixel);

// Gives `image` a pixel buffer of width x height x bytesPerPixel bytes and
// those sizes. False (with the reason recorded) for a size of 0 or less, a
// buffer above kMaxImageBytes, or when memory runs out.
bool AllocateImage(GLTexture& image, int64_t width, int64_t height, int bytesPerPixel);
