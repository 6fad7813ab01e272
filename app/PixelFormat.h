#pragma once
#include <wx/glcanvas.h>

// The view's pixel format: RGBA, double-buffered, 24 colour bits and a
// 32-bit depth buffer, or the closest the display offers (depth 24, 16, then
// any). When the display offers no GL format at all, shows "Bad Format
// Choose" and "Bad Pixel Format" and returns the default attributes; the
// view then shows no picture.
wxGLAttributes ChoosePixelFormat();
