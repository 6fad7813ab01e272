/*
 * Builds a GL context on a pbuffer in stages and reads its pixels back. Create stores each EGL
 * object in its member as soon as it exists, so a failure at a later stage can hand over to
 * Destroy, which releases whatever is set. The objects share one display, and a plain, unlocked
 * counter decides when it is terminated.
 */
#include "render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// eglGetError reports on the latest EGL call and resets the code, so this must run before any
// other. In Create it does: the argument of fail is evaluated before fail calls Destroy.
std::string EglErrorText(const char* what) {
  char code[32];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole words only: a name that is merely the start of a longer one is followed by '_' or
// a letter, not by a space or the end, and the search goes on behind it. A null list has no
// extensions.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == ' ' || p[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The surfaceless display is one per process and shared by every context
// made on it; it is terminated when the last of them is destroyed.
int InitializedContexts = 0;

}  // namespace

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(int32_t width, int32_t height, std::string* error) {
  Destroy();
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    Destroy();
    return false;
  };
  if (width < 1 || height < 1) return fail("the framebuffer size must be at least 1x1");

  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; is Mesa's EGL installed?)");
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT is not available");
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail(EglErrorText("eglGetPlatformDisplayEXT"));
  Display = display;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    Display = nullptr;  // never initialised: nothing to terminate
    return fail(EglErrorText("eglInitialize"));
  }
  // From here on a non-null Display stands for one count, which Destroy gives back even when a
  // later stage fails.
  ++InitializedContexts;
  // EGL's default API is OpenGL ES; without this, eglCreateContext would not make a desktop GL
  // context.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglErrorText("eglBindAPI(EGL_OPENGL_API)"));

  const EGLint configAttributes[] = {
      EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
      EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
    return fail("no EGL configuration with RGBA8, depth 24 and pbuffers for desktop GL");
  }

  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) return fail(EglErrorText("eglCreatePbufferSurface"));
  Surface = surface;

  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EglErrorText("eglCreateContext"));
  Context = context;
  if (!eglMakeCurrent(display, surface, surface, context)) return fail(EglErrorText("eglMakeCurrent"));

  EGLint surfaceWidth = 0, surfaceHeight = 0;
  eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth);
  eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight);
  // Width_ and Height_ later size the read-back buffers, so they must be the surface's real size.
  if (surfaceWidth != width || surfaceHeight != height) {
    return fail("the pbuffer could not be made " + std::to_string(width) + "x" +
                std::to_string(height) + " (got " + std::to_string(surfaceWidth) + "x" +
                std::to_string(surfaceHeight) + ")");
  }
  Width_ = width;
  Height_ = height;
  return true;
}

void OffscreenContext::Destroy() {
  if (Display) {
    EGLDisplay display = Display;
    // EGL puts off destroying a context while it is current, so it is released first. Another
    // object's current context is left alone.
    if (Context && eglGetCurrentContext() == Context) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (Context) eglDestroyContext(display, Context);
    if (Surface) eglDestroySurface(display, Surface);
    // With two contexts alive, the first Destroy takes the count from 2 to 1 and keeps the
    // display, and the second reaches 0 and terminates it.
    if (--InitializedContexts == 0) eglTerminate(display);
  }
  // Cleared so that a repeated Destroy, such as the destructor's, finds nothing to release or
  // count down.
  Display = Surface = Context = nullptr;
  Width_ = Height_ = 0;
}

std::vector<uint8_t> OffscreenContext::ReadRgbTopDown() const {
  const size_t rowBytes = static_cast<size_t>(Width_) * 3;
  std::vector<uint8_t> bottomUp(rowBytes * Height_);
  std::vector<uint8_t> topDown(bottomUp.size());
  if (!Context) return topDown;
  glFinish();
  // GL's default alignment of 4 would pad each row: at width 5 a row is 15 bytes but would take
  // 16, overrunning the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width_, Height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  for (int32_t row = 0; row < Height_; ++row) {
    // GL's row 0 is the bottom one: at height 3, output row 0 comes from row 2.
    std::memcpy(&topDown[row * rowBytes], &bottomUp[(Height_ - 1 - row) * rowBytes], rowBytes);
  }
  return topDown;
}
