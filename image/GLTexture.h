#pragma once
// One texture image in memory: Height rows of Width * BytesPerPixel bytes,
// packed without gaps, bottom row of the picture first; each pixel R, G, B
// and, for 4-byte pixels, A. The readers take outside files: every failure is
// an orderly `false` with the texture left empty.

#include <cstdint>
#include <memory>
#include <string>

class GLTexture {
 public:
  GLTexture() = default;
  GLTexture(const GLTexture&) = delete;
  GLTexture& operator=(const GLTexture&) = delete;
  virtual ~GLTexture() = default;

  // Empties the texture, then reads `path` with the reader its extension
  // selects (BMP, PPM, TGA, PNG; case-insensitive). True when an image was read.
  bool Load(const std::string& path);
  bool LoadBMP(const std::string& path);
  bool LoadPPM(const std::string& path);
  bool LoadTGA(const std::string& path);
  bool LoadPNG(const std::string& path);

  // Releases the pixels and sets the sizes to 0 (LastError is kept).
  void Clear();
  bool Empty() const { return !Pixels; }

  std::unique_ptr<uint8_t[]> Pixels;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BytesPerPixel = 0;  // 3 (RGB) or 4 (RGBA)
  // Why the last Load or Load* call failed, in words for the user; empty
  // after a success.
  std::string LastError;
};
