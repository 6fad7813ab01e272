#pragma once
// The owner of the frames drawn in one GL context: the state every frame
// relies on and the clear colour, the camera, the texture objects of the
// effects it draws, the buffer object the particles are drawn from, and the
// frame itself (clear, scene, glFinish). The
// viewer's window and the offscreen context are two ways of making that
// context current; nothing here knows which.
//
// Before the context exists (a window not shown yet) the camera still moves
// and fits; the GL calls begin with ContextIsCurrent. From then on the
// context must be current at every call.

#include <cstdint>

#include "render/Frame.h"
#include "render/GLCamera.h"
#include "render/GLTextureBackend.h"
#include "render/ParticleVertexBuffer.h"

class ParticleSystem;

enum class FrameEnd {
  Finish,    // glFinish: the drawing is done when DrawFrame returns (before a buffer swap)
  ReadBack,  // nothing: reading the pixels back waits for them, and a read of the
             // previous frame may still be under way
};

struct ColorRGB {
  uint8_t Red = 192, Green = 192, Blue = 192;
  bool operator==(const ColorRGB&) const = default;
};

class FrameRenderer {
 public:
  FrameRenderer() = default;
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // The context has just been made current and stays current from now on:
  // the process keeps freed memory for the next frame
  // (KeepFreedMemoryForNextFrame), GLEW, then the initial state with
  // `background` as the clear colour (InitializeGLState).
  void ContextIsCurrent(const ColorRGB& background);
  // The clear colour from the next frame on (only the clear colour).
  void SetBackground(const ColorRGB& background);

  // The texture objects of `system` live in this context from now on, and
  // an image the system read before gets its object now. Needs the context.
  // An attached system must be detached or destroyed before this object.
  void Attach(ParticleSystem& system);
  // The system makes no more texture objects here; its object, if any, stays
  // with the context.
  void Detach(ParticleSystem& system);
  // Replaces the system's texture object with one made from its image.
  void UploadTexture(ParticleSystem& system);

  // The camera, as the mouse and the commands below leave it.
  GLCamera& Camera() { return Camera_; }
  const GLCamera& Camera() const { return Camera_; }

  // A framebuffer of width x height pixels: viewport and aspect, then
  // viewport, projection and view applied in this order.
  void Resize(int32_t width, int32_t height);
  // Shows a newly opened effect: fits the camera to its box and the clipping
  // planes around it, applies projection then view, and hands the view
  // direction to the system's billboards.
  void ShowEffect(ParticleSystem& system);
  // Shows the effect through `camera` as it is, without fitting anything:
  // its eye, target, up, field of view and clipping planes, with this
  // frame's own viewport and aspect; applies projection then view, and
  // hands the view direction to the system's billboards.
  void TakeCamera(ParticleSystem& system, const Camera3D& camera);
  // A left-button drag: turns the camera (degrees), hands the new direction
  // to the billboards, applies the view.
  void OrbitCamera(ParticleSystem& system, double verticalDegrees, double horizontalDegrees);
  // A right-button drag step: zooms by the sign of `direction`, refits the
  // clipping planes, applies the projection, hands the direction to the
  // billboards, applies the view.
  void ZoomCamera(ParticleSystem& system, double direction);
  // The effect's box changed: refits the clipping planes, applies the
  // projection, hands the direction to the billboards.
  void RefitClippingPlanes(ParticleSystem& system);

  // One frame: clear, DrawScene, then the end the frame is drawn for. The
  // caller shows it (a buffer swap, or reading the pixels back).
  void DrawFrame(const SceneOptions& scene, const ParticleSystem& system, const RenderTimingHooks& timing = {},
                 FrameEnd end = FrameEnd::Finish);

 private:
  bool Context = false;
  GLCamera Camera_;
  GLTextureBackend Textures;
  ParticleVertexBuffer Vertices;
};
