/*
 * Looks images up by content in a list of weak pointers. Both Share overloads set empty images
 * aside and ask Find before adding, so an image equal to a held one comes back as the held object.
 * The search is linear, and pixels are compared once the dimensions agree.
 */
#include "app/core/SharedImages.h"

#include <algorithm>
#include <cstring>

size_t ImageBytes(const GLTexture& image) {
  // Widening the first factor makes the whole product size_t.
  return static_cast<size_t>(image.Width) * image.Height * image.BytesPerPixel;
}

bool SameImage(const GLTexture* a, const GLTexture* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->Empty() || b->Empty()) return false;
  return a->Width == b->Width && a->Height == b->Height && a->BytesPerPixel == b->BytesPerPixel &&
         std::memcmp(a->Pixels.get(), b->Pixels.get(), ImageBytes(*a)) == 0;
}

std::shared_ptr<const GLTexture> SharedImages::Find(const GLTexture& image) {
  // Dropping expired entries at each lookup keeps the list from filling with dead ones.
  std::erase_if(m_images, [](const auto& held) { return held.expired(); });
  for (const auto& held : m_images) {
    // The locked pointer keeps the candidate alive through the comparison and the return.
    auto candidate = held.lock();
    if (candidate && SameImage(candidate.get(), &image)) return candidate;
  }
  return nullptr;
}

std::shared_ptr<const GLTexture> SharedImages::Share(const GLTexture& image) {
  if (image.Empty()) return nullptr;
  if (auto same = Find(image)) return same;
  auto copy = std::make_shared<GLTexture>();
  const size_t bytes = ImageBytes(image);
  copy->Pixels = std::make_unique<uint8_t[]>(bytes);
  std::copy_n(image.Pixels.get(), bytes, copy->Pixels.get());
  copy->Width = image.Width;
  copy->Height = image.Height;
  copy->BytesPerPixel = image.BytesPerPixel;
  m_images.push_back(copy);
  return copy;
}

std::shared_ptr<const GLTexture> SharedImages::Share(std::shared_ptr<const GLTexture> image) {
  if (!image || image->Empty()) return image;
  if (auto same = Find(*image)) return same;
  m_images.push_back(image);
  return image;
}
