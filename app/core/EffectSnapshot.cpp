/*
 * Captures an effect's parameters and image, and puts them back. Images are held by shared
 * pointer, so TakeSnapshot can reuse the previous snapshot's image and ApplySnapshot can compare
 * pointers to skip restoring one. When `current` is given it must match what the effect holds, or
 * a needed image is not restored.
 */
#include "app/core/EffectSnapshot.h"

#include "app/core/SharedImages.h"
#include "sim/ParticleSystem.h"

EffectSnapshot TakeSnapshot(const ParticleSystem& system, const EffectSnapshot* previous,
                            SharedImages* images) {
  EffectSnapshot snapshot;
  snapshot.Values = ReadConfigValues(system, ValueForm::Exact);
  snapshot.TextureFile = system.TextureFile;
  snapshot.TextureSource = system.TextureSource;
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
    // Without `images` this local pool serves for the one call; the snapshot's shared pointer
    // keeps the image after the pool is gone.
    SharedImages ownCopy;
    snapshot.Texture = (images ? *images : ownCopy).Share(image);
  }
  return snapshot;
}

void ApplySnapshot(const EffectSnapshot& snapshot, ParticleSystem& system,
                   const EffectSnapshot* current) {
  ApplyConfigValues(snapshot.Values, system, ValueForm::Exact);
  system.TextureSource = snapshot.TextureSource;
  const bool sameTexture = current && current->Texture == snapshot.Texture &&
                           current->TextureFile == snapshot.TextureFile;
  if (sameTexture) return;
  // RestoreTexture takes an image, so a snapshot without one passes this empty image.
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
