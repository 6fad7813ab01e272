#include "app/core/EffectSnapshot.h"

#include <algorithm>
#include <cstring>

#include "sim/ParticleSystem.h"

namespace {

size_t ImageBytes(const GLTexture& image) {
  return static_cast<size_t>(image.Width) * image.Height * image.BytesPerPixel;
}

bool SameImage(const GLTexture* a, const GLTexture* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->Empty() || b->Empty()) return false;
  return a->Width == b->Width && a->Height == b->Height && a->BytesPerPixel == b->BytesPerPixel &&
         std::memcmp(a->Pixels.get(), b->Pixels.get(), ImageBytes(*a)) == 0;
}

std::shared_ptr<const GLTexture> CopyImage(const GLTexture& image) {
  auto copy = std::make_shared<GLTexture>();
  const size_t bytes = ImageBytes(image);
  copy->Pixels = std::make_unique<uint8_t[]>(bytes);
  std::copy_n(image.Pixels.get(), bytes, copy->Pixels.get());
  copy->Width = image.Width;
  copy->Height = image.Height;
  copy->BytesPerPixel = image.BytesPerPixel;
  return copy;
}

}  // namespace

EffectSnapshot TakeSnapshot(const ParticleSystem& system, const EffectSnapshot* previous) {
  EffectSnapshot snapshot;
  snapshot.Values = ReadConfigValues(system, ValueForm::Exact);
  snapshot.TextureFile = system.TextureFile;
  const GLTexture& image = system.Texture;
  if (image.Empty()) {
    // A name is recorded only when its image loaded, so an empty image with a
    // name means a later load failed and the earlier image is still shown.
    const bool lostInMemory = !snapshot.TextureFile.empty() && previous &&
                              previous->TextureFile == snapshot.TextureFile;
    if (lostInMemory) snapshot.Texture = previous->Texture;
  } else if (previous && SameImage(previous->Texture.get(), &image)) {
    snapshot.Texture = previous->Texture;
  } else {
    snapshot.Texture = CopyImage(image);
  }
  return snapshot;
}

void ApplySnapshot(const EffectSnapshot& snapshot, ParticleSystem& system,
                   const EffectSnapshot* current) {
  ApplyConfigValues(snapshot.Values, system, ValueForm::Exact);
  const bool sameTexture = current && current->Texture == snapshot.Texture &&
                           current->TextureFile == snapshot.TextureFile;
  if (sameTexture) return;
  static const GLTexture kNoImage;
  system.RestoreTexture(snapshot.Texture ? *snapshot.Texture : kNoImage, snapshot.TextureFile);
}

bool SameParameters(const EffectSnapshot& a, const EffectSnapshot& b) {
  return SameConfigValues(a.Values, b.Values);
}

bool SameEffect(const EffectSnapshot& a, const EffectSnapshot& b) {
  return SameParameters(a, b) && a.TextureFile == b.TextureFile &&
         SameImage(a.Texture.get(), b.Texture.get());
}
