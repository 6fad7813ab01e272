#pragma once
// The texture images an edit history holds, each kept once however many of
// its steps show it: equal images (the same size and the same pixels) are
// one copy. The shelf only remembers the images; the steps own them, so an
// image goes as soon as no step holds it any more. No wx.

#include <cstddef>
#include <memory>
#include <vector>

#include "image/GLTexture.h"

// Width * Height * BytesPerPixel.
size_t ImageBytes(const GLTexture& image);
// The same image: the same object, or both non-empty with the same size and
// the same pixels.
bool SameImage(const GLTexture* a, const GLTexture* b);

class SharedImages {
 public:
  // An image equal to `image` that a step still holds, else a copy of
  // `image`, remembered from now on.
  std::shared_ptr<const GLTexture> Share(const GLTexture& image);
  // The same for an image already copied: `image` itself when no equal one
  // is held.
  std::shared_ptr<const GLTexture> Share(std::shared_ptr<const GLTexture> image);

 private:
  std::shared_ptr<const GLTexture> Find(const GLTexture& image);

  std::vector<std::weak_ptr<const GLTexture>> m_images;
};
