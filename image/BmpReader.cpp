// Windows bitmaps: 24 bits per pixel, uncompressed. The 14-byte file header
// is followed by one of the header versions, all of which begin with the
// width, height, planes and bit count (16-bit fields in the 12-byte core
// header, 32-bit width and height in the others).

#include <cstdint>

#include "image/GLTexture.h"
#include "image/ImageBytes.h"
#include "image/ImageDecoders.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;

bool KnownHeaderSize(uint32_t size) {
  // core, OS/2 2.x short and full, info, V2, V3, V4, V5
  return size == 12 || size == 16 || size == 64 || size == 40 || size == 52 || size == 56 || size == 108 ||
         size == 124;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, GLTexture& image) {
  if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return RefuseImage(image, "not a BMP file");
  const uint32_t pixelOffset = ReadU32(data + 10);
  const uint32_t headerSize = ReadU32(data + 14);
  if (!KnownHeaderSize(headerSize)) return RefuseImage(image, "unknown BMP header size " + std::to_string(headerSize));
  if (size < kFileHeaderBytes + headerSize) return RefuseImage(image, "BMP file ends inside its header");

  const uint8_t* header = data + kFileHeaderBytes;
  int64_t width, height;
  uint16_t bitCount;
  uint32_t compression = 0;
  if (headerSize == 12) {
    width = ReadU16(header + 4);
    height = ReadU16(header + 6);
    bitCount = ReadU16(header + 10);
  } else {
    width = static_cast<int32_t>(ReadU32(header + 4));
    height = static_cast<int32_t>(ReadU32(header + 8));
    bitCount = ReadU16(header + 14);
    if (headerSize >= 20) compression = ReadU32(header + 16);
  }
  if (bitCount != 24)
    return RefuseImage(image, std::to_string(bitCount) + " bits per pixel (only 24-bit bitmaps are read)");
  if (compression != 0) return RefuseImage(image, "compressed bitmap (only uncompressed bitmaps are read)");
  // A negative height marks a top-down bitmap; its rows are still taken in
  // the order the file holds them.
  const int64_t rows = height < 0 ? -height : height;
  if (!AcceptableImageSize(image, width, rows, 3)) return false;

  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const size_t stride = (rowBytes + 3) & ~size_t{3};
  const size_t rowCount = static_cast<size_t>(rows);
  if (pixelOffset < kFileHeaderBytes + headerSize || pixelOffset > size ||
      (size - pixelOffset) / stride < rowCount - 1 || size - pixelOffset - (rowCount - 1) * stride < rowBytes)
    return RefuseImage(image, "BMP file ends inside its pixel data");
  if (!AllocateImage(image, width, rows, 3)) return false;

  const uint8_t* source = data + pixelOffset;
  uint8_t* target = image.Pixels.get();
  for (size_t row = 0; row < rowCount; ++row, source += stride) {
    for (size_t i = 0; i < rowBytes; i += 3) {
      *target++ = source[i + 2];
      *target++ = source[i + 1];
      *target++ = source[i];
    }
  }
  return true;
}
