#pragma once
// Every parameter of the effect and its texture, exactly as the effect holds
// them: what a step of the edit history puts back. No wx.

#include <memory>
#include <string>

#include "app/core/ConfigValues.h"

class GLTexture;
class ParticleSystem;
class SharedImages;

struct EffectSnapshot {
  ConfigValues Values;                       // in ValueForm::Exact
  std::shared_ptr<const GLTexture> Texture;  // the image shown; null when none
  std::string TextureFile;
  std::string TextureSource;  // the file the image was read from
};

// `previous`, an earlier snapshot of the same effect, lends its image when
// the effect still shows that image; otherwise `images` gives an equal one
// it holds or keeps the copy, so a long history holds one copy of each
// image (without `images` the snapshot has a copy of its own). An effect
// whose last texture load failed has lost its image in memory but still
// shows the previous one; the snapshot then keeps that.
EffectSnapshot TakeSnapshot(const ParticleSystem& system, const EffectSnapshot* previous = nullptr,
                            SharedImages* images = nullptr);

// Writes every parameter back through the setters in the order Configure's
// OK uses, and the image with its file name unless `current` (the snapshot
// the effect holds now) already shows that image. The pool is left as it
// is: restart the effect afterwards.
void ApplySnapshot(const EffectSnapshot& snapshot, ParticleSystem& system,
                   const EffectSnapshot* current = nullptr);

// The same parameters bit for bit.
bool SameParameters(const EffectSnapshot& a, const EffectSnapshot& b);
// The same parameters, the same texture name and the same image.
bool SameEffect(const EffectSnapshot& a, const EffectSnapshot& b);
