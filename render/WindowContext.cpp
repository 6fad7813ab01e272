/*
 * Detaches the calling thread's GLX context, doing nothing when none is current.
 */
#include "render/WindowContext.h"

#include <GL/glx.h>

void ReleaseWindowContext() {
  if (glXGetCurrentContext() == nullptr) return;
  glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
}
