#pragma once
// The viewer's window draws through a GLX context, an offscreen export
// through an EGL one (OffscreenContext). A thread has at most one current
// context of the two: EGL refuses to make its own current while a GLX
// context is (EGL_BAD_ACCESS), and the drawing would go to the window's.

// Releases the GLX context current on this thread, if any. The window makes
// its context current again itself (wxGLCanvas::SetCurrent).
void ReleaseWindowContext();
