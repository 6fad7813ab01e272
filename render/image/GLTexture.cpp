/*
 * Empties a texture: Clear drops the pixels and zeroes the sizes, and each loader calls it and
 * returns false.
 */
#include "render/image/GLTexture.h"

// Placeholder until the image readers land.
void GLTexture::Clear() {
  Pixels.reset();
  Width = Height = BytesPerPixel = 0;
}
bool GLTexture::Load(const std::string&) { Clear(); return false; }
bool GLTexture::LoadBMP(const std::string&) { Clear(); return false; }
bool GLTexture::LoadPPM(const std::string&) { Clear(); return false; }
bool GLTexture::LoadTGA(const std::string&) { Clear(); return false; }
