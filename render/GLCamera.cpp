/*
 * Loads the camera's fields into GL's matrices and viewport; ApplyView overwrites the current
 * matrix, so it relies on the GL_MODELVIEW mode that ApplyProjection leaves selected.
 */
#include "render/GLCamera.h"

#include <GL/gl.h>
#include <GL/glu.h>

void GLCamera::ApplyProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(FovY, Aspect, ZNear, ZFar);
  glMatrixMode(GL_MODELVIEW);
}

void GLCamera::ApplyView() {
  glLoadIdentity();
  gluLookAt(Eye.x, Eye.y, Eye.z, Target.x, Target.y, Target.z, Up.x, Up.y, Up.z);
}

void GLCamera::ApplyViewport() { glViewport(ViewportX, ViewportY, ViewportWidth, ViewportHeight); }
