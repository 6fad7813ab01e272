#include "render/GuardBand.h"

#include <GL/glew.h>

#include <initializer_list>

GuardBand::GuardBand() {
  if (glIsEnabled(GL_SCISSOR_TEST)) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLint x = viewport[0], y = viewport[1], width = viewport[2], height = viewport[3];
  if (width <= 0 || height <= 0) return;
  // Where viewports may start between pixels, any size can be widened
  // about its centre; otherwise only even sizes.
  const bool fractional = glViewportIndexedf != nullptr;
  if (!fractional && (width % 2 != 0 || height % 2 != 0)) return;
  glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_TRANSFORM_BIT);
  for (const int factor : {4, 2}) {
    // The same centre, hence the same translation in the viewport
    // transform, and a scale `factor` times as large.
    const GLfloat wide[4] = {static_cast<GLfloat>(x - (factor - 1) * 0.5 * width),
                             static_cast<GLfloat>(y - (factor - 1) * 0.5 * height),
                             static_cast<GLfloat>(factor * width), static_cast<GLfloat>(factor * height)};
    if (fractional) {
      glViewportIndexedf(0, wide[0], wide[1], wide[2], wide[3]);
    } else {
      glViewport(static_cast<GLint>(wide[0]), static_cast<GLint>(wide[1]), static_cast<GLint>(wide[2]),
                 static_cast<GLint>(wide[3]));
    }
    // A GL clamps a viewport beyond its limits: then it is not the one asked for.
    GLfloat taken[4];
    glGetFloatv(GL_VIEWPORT, taken);
    if (taken[0] == wide[0] && taken[1] == wide[1] && taken[2] == wide[2] && taken[3] == wide[3]) {
      Factor_ = factor;
      break;
    }
  }
  if (Factor_ == 1) {
    glPopAttrib();
    return;
  }
  glScissor(x, y, width, height);
  glEnable(GL_SCISSOR_TEST);
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glScaled(1.0 / Factor_, 1.0 / Factor_, 1);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
}

GuardBand::~GuardBand() {
  if (Factor_ == 1) return;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();  // the matrix mode too
}
