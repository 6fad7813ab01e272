#pragma once
// The image readers over a whole file held in memory. Each fills `image`
// (bottom row first as the file orders it, R, G, B(, A) bytes) and returns
// true, or empties it, says why in image.LastError and returns false. They
// read nothing outside [data, data + size) and allocate at most
// kMaxImageBytes for the pixels.

#include <cstddef>
#include <cstdint>

class GLTexture;

inline constexpr size_t kMaxImageBytes = size_t{256} << 20;  // 256 MiB of pixels

// 24-bit uncompressed Windows bitmaps, every header version (core, OS/2 2.x,
// info, V2 to V5). Rows in the order the file stores them.
bool DecodeBmp(const uint8_t* data, size_t size, GLTexture& image);
// Binary portable pixmaps (P6) with a maximum sample value of 255; one comment
// line is understood, directly after the magic. The file's top row goes last.
bool DecodePpm(const uint8_t* data, size_t size, GLTexture& image);
// Truevision TGA, true colour 24 or 32 bits, raw or run-length encoded. Rows
// in the order the file stores them (the origin bits are not applied).
bool DecodeTga(const uint8_t* data, size_t size, GLTexture& image);
// PNG through libpng, every colour type, bit depth and interlacing, as 8-bit
// RGB, or RGBA when the file holds transparency. The file's top row goes last.
bool DecodePng(const uint8_t* data, size_t size, GLTexture& image);
