// Truevision TGA: an 18-byte header, an image id, an optional colour map
// (skipped for true-colour images), then the pixels as B, G, R(, A), raw
// (type 2) or in run-length packets (type 10). Packets may cross rows but
// never the end of the image.

#include <algorithm>
#include <cstdint>

#include "image/GLTexture.h"
#include "image/ImageBytes.h"
#include "image/ImageDecoders.h"

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr size_t kMaxRunPixels = 128;

// Swaps B, G, R into R, G, B; the fourth byte is copied as it is, and exists only for 4-byte
// pixels.
void CopyPixel(const uint8_t* source, uint8_t* target, size_t bytesPerPixel) {
  target[0] = source[2];
  target[1] = source[1];
  target[2] = source[0];
  if (bytesPerPixel == 4) target[3] = source[3];
}

// Expands packets into image.Pixels, so AllocateImage must have run: the size, the pixel width and
// the buffer are taken from `image`. `done` counts the pixels written, and `target` moves along
// with it.
bool DecodeRunLength(const uint8_t* data, size_t size, size_t position, GLTexture& image) {
  const size_t bytesPerPixel = static_cast<size_t>(image.BytesPerPixel);
  const size_t total = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
  uint8_t* target = image.Pixels.get();
  size_t done = 0;
  while (done < total) {
    if (position >= size) return RefuseImage(image, "TGA file ends inside its pixel data");
    const uint8_t packet = data[position++];
    // The low seven bits hold the count less one, and the top bit marks a run. 0x83 repeats one
    // pixel 4 times; 0x02 is followed by 3 separate pixels, 9 bytes at 24 bits.
    const size_t count = (packet & 0x7f) + 1u;
    // `done` is below `total` here, so the subtraction cannot wrap, and the check keeps the copy
    // inside the buffer.
    if (count > total - done) return RefuseImage(image, "run-length packet runs past the end of the image");
    const size_t sourceBytes = packet & 0x80 ? bytesPerPixel : count * bytesPerPixel;
    // `position` is at most `size` after the read above, so this difference cannot wrap either.
    if (size - position < sourceBytes) return RefuseImage(image, "TGA file ends inside its pixel data");
    for (size_t i = 0; i < count; ++i, target += bytesPerPixel)
      CopyPixel(data + position + (packet & 0x80 ? 0 : i * bytesPerPixel), target, bytesPerPixel);
    position += sourceBytes;
    done += count;
  }
  return true;
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, GLTexture& image) {
  // Must come first: the fixed offsets read below all lie within these 18 bytes.
  if (size < kHeaderBytes) return RefuseImage(image, "not a TGA file (shorter than its header)");
  const uint8_t idLength = data[0];
  const uint8_t colourMapType = data[1];
  const uint8_t imageType = data[2];
  const uint16_t colourMapLength = ReadU16(data + 5);
  const uint8_t colourMapDepth = data[7];
  const uint16_t width = ReadU16(data + 12);
  const uint16_t height = ReadU16(data + 14);
  const uint8_t depth = data[16];

  if (imageType == 1 || imageType == 9) return RefuseImage(image, "colour-mapped TGA (only true colour is read)");
  if (imageType == 3 || imageType == 11) return RefuseImage(image, "grey-scale TGA (only true colour is read)");
  if (imageType != 2 && imageType != 10) return RefuseImage(image, "not a true-colour TGA file (type " + std::to_string(imageType) + ")");
  if (colourMapType > 1) return RefuseImage(image, "not a TGA file (colour map type " + std::to_string(colourMapType) + ")");
  if (depth != 24 && depth != 32)
    return RefuseImage(image, std::to_string(depth) + "-bit TGA (only 24- and 32-bit are read)");

  const size_t bytesPerPixel = depth / 8u;
  // Widened before multiplying, since 65535 x 65535 does not fit in an int.
  const size_t pixels = size_t{width} * height;
  // Entry sizes round up to whole bytes: 256 entries of 15 bits take 2 bytes each, 512 in all. The
  // map is passed over even though true-colour pixels do not use it.
  const size_t colourMapBytes = colourMapType == 1 ? size_t{colourMapLength} * ((colourMapDepth + 7u) / 8u) : 0;
  const size_t position = kHeaderBytes + idLength + colourMapBytes;
  // Refuse before allocating when the file is too short to hold the image
  // even in the densest packets.
  const size_t leastPixelBytes =
      imageType == 2 ? pixels * bytesPerPixel : (pixels + kMaxRunPixels - 1) / kMaxRunPixels * (1 + bytesPerPixel);
  // `position` is compared first so that the subtraction cannot wrap. For 300 run-length pixels at
  // 24 bits, the least is 3 packets of 4 bytes, 12 bytes. For type 2 the bound is the exact size,
  // which lets the raw loop below run without checks of its own; run-length data is checked again
  // packet by packet.
  if (position > size || size - position < leastPixelBytes)
    return RefuseImage(image, "TGA file ends inside its pixel data");
  if (!AllocateImage(image, width, height, static_cast<int>(bytesPerPixel))) return false;

  if (imageType == 10) return DecodeRunLength(data, size, position, image);
  const uint8_t* source = data + position;
  uint8_t* target = image.Pixels.get();
  for (size_t i = 0; i < pixels; ++i, source += bytesPerPixel, target += bytesPerPixel)
    CopyPixel(source, target, bytesPerPixel);
  return true;
}
