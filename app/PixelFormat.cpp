/*
 * Tries depth sizes from 32 bits downwards and returns the first attribute set the display
 * supports.
 */
#include "app/PixelFormat.h"

#include "app/dialogs/MessageBox.h"

wxGLAttributes ChoosePixelFormat() {
  for (const int depth : {32, 24, 16, 0}) {
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 0);
    // The last pass, with 0, makes no explicit depth request.
    if (depth > 0) attributes.Depth(depth);
    attributes.EndList();
    if (wxGLCanvas::IsDisplaySupported(attributes)) return attributes;
  }
  AppMessageBox("Bad Format Choose");
  AppMessageBox("Bad Pixel Format");
  wxGLAttributes fallback;
  fallback.Defaults().EndList();
  return fallback;
}
