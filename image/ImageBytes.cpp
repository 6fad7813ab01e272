/*
 * Gives the decoders one way to fail and one way to obtain a pixel buffer. Failures pass through
 * RefuseImage, so they leave an empty image with a reason; a decoder may test a size early with
 * AcceptableImageSize, and AllocateImage tests it again itself.
 */
#include "image/ImageBytes.h"

#include <new>

#include "image/GLTexture.h"
#include "image/ImageDecoders.h"

bool RefuseImage(GLTexture& image, std::string reason) {
  image.Clear();
  image.LastError = std::move(reason);
  return false;
}

// The limit itself is accepted: 8192 x 8192 at 4 bytes is exactly 256 MiB and passes, while one
// more column is refused.
bool AcceptableImageSize(GLTexture& image, int64_t width, int64_t height, int bytesPerPixel) {
  if (width <= 0 || height <= 0)
    return RefuseImage(image, "size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
  // Both sides fit in 32 bits here, so the product cannot overflow 64 bits.
  if (width > INT32_MAX || height > INT32_MAX ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel) > kMaxImageBytes)
    return RefuseImage(image, "size " + std::to_string(width) + " x " + std::to_string(height) +
                                  " needs more than 256 MiB of pixels");
  return true;
}

bool AllocateImage(GLTexture& image, int64_t width, int64_t height, int bytesPerPixel) {
  if (!AcceptableImageSize(image, width, height, bytesPerPixel)) return false;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel);
  image.Clear();
  // The nothrow form returns null instead of throwing. The bytes are uninitialised, so the decoder
  // must write every one before it reports success.
  image.Pixels.reset(new (std::nothrow) uint8_t[bytes]);
  if (!image.Pixels) return RefuseImage(image, "out of memory for " + std::to_string(bytes) + " bytes of pixels");
  image.Width = static_cast<int32_t>(width);
  image.Height = static_cast<int32_t>(height);
  image.BytesPerPixel = bytesPerPixel;
  image.LastError.clear();
  return true;
}
