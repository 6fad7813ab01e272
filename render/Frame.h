#pragma once
// One frame of the viewer: the initial GL state of a new context, the clear,
// and the scene (the effect's bounding box, then the particles).

#include <cstdint>
#include <functional>

#include "sim/Vector3D.h"

class ParticleSystem;
class ParticleVertexBuffer;

// The state every frame relies on, set once right after the context is made
// current: depth test on (GL_LESS), the clear colour from the background
// bytes, filled polygons on both faces, flat shading, back-face culling mode
// (culling itself stays off), one-sided lighting model (lighting stays off),
// and pack/unpack alignment 1 for tightly packed pixel rows.
void InitializeGLState(uint8_t red, uint8_t green, uint8_t blue);
// The clear colour of a background colour: each byte / 255, alpha 1.
void SetClearColor(uint8_t red, uint8_t green, uint8_t blue);
// Clears colour and depth.
void ClearFrame();

// White lines along the 12 edges of the box from -halfExtents to
// +halfExtents (24 vertices); lighting state is pushed and restored.
void DrawBoundingBox(const Vec3& halfExtents);

struct SceneOptions {
  bool ShowBoundingBox = true;
  bool ShowParticleEffect = true;
  Vec3 BoxHalfExtents{10, 10, 10};
};

// Called right before and right after Render, so that the caller can time
// the particle drawing alone (the clear, the box and the buffer swap are not
// part of it). Either may be empty.
struct RenderTimingHooks {
  std::function<void()> BeforeRender;
  std::function<void()> AfterRender;
};

// The bounding box when shown, then the particles when shown (through
// `vertices`, the context's particle vertex buffer). The hooks run only when
// the particles are drawn.
void DrawScene(const SceneOptions& options, const ParticleSystem& system, ParticleVertexBuffer& vertices,
               const RenderTimingHooks& timing = {});
