// One image decoder (FUZZ_DECODER) over arbitrary bytes: it must either
// refuse with an empty texture and a reason, or deliver a consistent image.

#include <cstdlib>

#include "image/GLTexture.h"
#include "image/ImageDecoders.h"

#ifndef FUZZ_DECODER
#error "define FUZZ_DECODER as DecodeBmp, DecodePpm, DecodeTga or DecodePng"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GLTexture texture;
  if (!FUZZ_DECODER(data, size, texture)) {
    if (!texture.Empty() || texture.Width || texture.Height || texture.BytesPerPixel || texture.LastError.empty())
      std::abort();
    return 0;
  }
  const bool consistent = texture.Pixels && texture.Width > 0 && texture.Height > 0 &&
                          (texture.BytesPerPixel == 3 || texture.BytesPerPixel == 4) &&
                          size_t(texture.Width) * size_t(texture.Height) * size_t(texture.BytesPerPixel) <= kMaxImageBytes;
  if (!consistent) std::abort();
  // Touch the last byte so that a buffer smaller than its sizes shows.
  volatile uint8_t last = texture.Pixels[size_t(texture.Width) * size_t(texture.Height) * size_t(texture.BytesPerPixel) - 1];
  (void)last;
  return 0;
}
