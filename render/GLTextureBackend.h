#pragma once
#include "sim/TextureBackend.h"

// Makes the particle system's texture object in the current GL context: a
// mipmapped, linearly filtered, clamped texture modulated by the current
// colour. Needs GL_UNPACK_ALIGNMENT 1 (InitializeGLState sets it).
class GLTextureBackend : public TextureBackend {
 public:
  void ReplaceTexture(uint32_t& name, const GLTexture& image) override;
  void DeleteTexture(uint32_t& name) override;
};
