/*
 * Sets the fixed-function GL state of a new context and draws the contents of a frame. The
 * functions act on whichever context is current and keep no state of their own. DrawScene puts the
 * box down before the particles and wraps the timing hooks around the particle drawing alone.
 */
#include "render/Frame.h"

#include <GL/gl.h>

#include "render/ParticleRenderer.h"

void InitializeGLState(uint8_t red, uint8_t green, uint8_t blue) {
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  SetClearColor(red, green, blue);
  glPolygonMode(GL_FRONT, GL_FILL);
  glPolygonMode(GL_BACK, GL_FILL);
  glShadeModel(GL_FLAT);
  glCullFace(GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  // GL's default alignment of 4 would pad a 15-byte row (5 RGB pixels) to 16 bytes; with 1 the
  // rows follow each other directly.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void SetClearColor(uint8_t red, uint8_t green, uint8_t blue) {
  glClearColor(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
               static_cast<float>(blue / 255.0), 1.0f);
}

void ClearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

// The table holds signs, not coordinates: with half extents (10, 20, 30), the entry {+1, -1, +1}
// becomes (10, -20, 30).
void DrawBoundingBox(const Vec3& h) {
  // Each edge once, as separate lines, in a fixed order.
  static constexpr signed char kEdges[12][2][3] = {
      {{+1, +1, +1}, {+1, +1, -1}}, {{+1, +1, +1}, {+1, -1, +1}}, {{+1, +1, +1}, {-1, +1, +1}},
      {{+1, -1, +1}, {+1, -1, -1}}, {{+1, +1, -1}, {+1, -1, -1}}, {{+1, -1, +1}, {-1, -1, +1}},
      {{-1, +1, +1}, {-1, +1, -1}}, {{-1, +1, +1}, {-1, -1, +1}}, {{+1, +1, -1}, {-1, +1, -1}},
      {{-1, -1, +1}, {-1, -1, -1}}, {{-1, +1, -1}, {-1, -1, -1}}, {{+1, -1, -1}, {-1, -1, -1}},
  };
  // This group includes the lighting switch, so the pop brings back the caller's setting. The
  // current colour is not part of it and stays white.
  glPushAttrib(GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
  glColor3ub(255, 255, 255);
  glBegin(GL_LINES);
  for (const auto& edge : kEdges) {
    for (const auto& sign : edge) {
      glVertex3d(sign[0] > 0 ? h.x : -h.x, sign[1] > 0 ? h.y : -h.y, sign[2] > 0 ? h.z : -h.z);
    }
  }
  glEnd();
  glPopAttrib();
}

void DrawScene(const SceneOptions& options, const ParticleSystem& system, ParticleVertexBuffer& vertices,
               const RenderTimingHooks& timing) {
  if (options.ShowBoundingBox) DrawBoundingBox(options.BoxHalfExtents);
  if (options.ShowParticleEffect) {
    // Calling an empty std::function throws, hence the test before each hook.
    if (timing.BeforeRender) timing.BeforeRender();
    Render(system, vertices);
    if (timing.AfterRender) timing.AfterRender();
  }
}
