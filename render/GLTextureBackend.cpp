/*
 * Owns the life of a GL texture object through the caller's name variable, where 0 means no
 * texture: replacing deletes the old object first, and deleting resets the name, so a second
 * delete does nothing.
 */
#include "render/GLTextureBackend.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "image/GLTexture.h"

void GLTextureBackend::DeleteTexture(uint32_t& name) {
  if (name != 0) {
    const GLuint object = name;
    glDeleteTextures(1, &object);
  }
  name = 0;
}

void GLTextureBackend::ReplaceTexture(uint32_t& name, const GLTexture& image) {
  DeleteTexture(name);
  GLuint object = 0;
  glGenTextures(1, &object);
  name = object;
  glBindTexture(GL_TEXTURE_2D, object);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // This filter samples smaller levels, so the texture is incomplete until gluBuild2DMipmaps below
  // has filled the whole chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const bool rgba = image.BytesPerPixel == 4;
  // The result is ignored: a texture GLU cannot scale simply draws untextured.
  static_cast<void>(gluBuild2DMipmaps(GL_TEXTURE_2D, rgba ? 4 : 3, image.Width, image.Height,
                                      rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                                      image.Pixels.get()));
}
