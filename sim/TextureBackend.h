#pragma once
#include <cstdint>

class GLTexture;

// Creates and deletes the GL texture object that a ParticleSystem owns. The
// simulation knows no GL: render/ implements this; without a backend the
// system records texture names but never touches a texture object.
class TextureBackend {
 public:
  virtual ~TextureBackend() = default;
  // Deletes the object `name` (when not 0), creates one from `image`, leaves
  // it bound and stores its name in `name`.
  virtual void ReplaceTexture(uint32_t& name, const GLTexture& image) = 0;
  // Deletes the object `name` (when not 0) and sets `name` to 0.
  virtual void DeleteTexture(uint32_t& name) = 0;
};
