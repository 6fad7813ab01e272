/*
 * Joins the camera, the textures and the particle buffer to one GL context. Camera changes first
 * update plain values, and the `Context` flag then decides whether they are also sent to GL, so
 * the camera can be set up before a context exists. Each operation that moves the camera or refits
 * its planes also passes the view direction to the particle system. Drawing takes the matrices as
 * the last camera call left them.
 */
#include "render/FrameRenderer.h"

#include <GL/gl.h>

#include "render/CameraFitting.h"
#include "render/FrameMemory.h"
#include "render/GlewSetup.h"
#include "sim/ParticleSystem.h"

void FrameRenderer::ContextIsCurrent(const ColorRGB& background) {
  Context = true;
  KeepFreedMemoryForNextFrame();
  // GLEW loads its function pointers from the current context, so this cannot run earlier.
  InitializeGlew();
  InitializeGLState(background.Red, background.Green, background.Blue);
}

void FrameRenderer::SetBackground(const ColorRGB& background) {
  if (Context) SetClearColor(background.Red, background.Green, background.Blue);
}

void FrameRenderer::Attach(ParticleSystem& system) {
  system.SetTextureBackend(&Textures);
  // The backend is set first. The name test keeps an existing texture object from being replaced.
  if (!system.Texture.Empty() && system.TextureName == 0) UploadTexture(system);
}

void FrameRenderer::Detach(ParticleSystem& system) { system.SetTextureBackend(nullptr); }

void FrameRenderer::UploadTexture(ParticleSystem& system) { Textures.ReplaceTexture(system.TextureName, system.Texture); }

void FrameRenderer::Resize(int32_t width, int32_t height) {
  SetViewportSize(Camera_, width, height);
  if (Context) Camera_.Apply();
}

// The order matters: the planes are computed from the eye that the first call places.
// ApplyProjection leaves the model-view matrix current, which ApplyView then fills.
void FrameRenderer::ShowEffect(ParticleSystem& system) {
  FitCameraToEffect(Camera_, system);
  FitClippingPlanes(Camera_, system);
  if (Context) {
    Camera_.ApplyProjection();
    Camera_.ApplyView();
  }
  RefreshOrientation(Camera_, system);
}

// Aspect and viewport are not copied, because they belong to this frame's size rather than to the
// other camera.
void FrameRenderer::TakeCamera(ParticleSystem& system, const Camera3D& camera) {
  Camera_.Eye = camera.Eye;
  Camera_.Target = camera.Target;
  Camera_.Up = camera.Up;
  Camera_.FovY = camera.FovY;
  Camera_.ZNear = camera.ZNear;
  Camera_.ZFar = camera.ZFar;
  if (Context) {
    Camera_.ApplyProjection();
    Camera_.ApplyView();
  }
  RefreshOrientation(Camera_, system);
}

void FrameRenderer::OrbitCamera(ParticleSystem& system, double verticalDegrees, double horizontalDegrees) {
  Camera_.Orbit(verticalDegrees, horizontalDegrees);
  RefreshOrientation(Camera_, system);
  if (Context) Camera_.ApplyView();
}

// Zooming changes the eye's distance, so the planes and the projection must follow, unlike in
// OrbitCamera, which applies the view alone.
void FrameRenderer::ZoomCamera(ParticleSystem& system, double direction) {
  Camera_.Zoom(direction);
  FitClippingPlanes(Camera_, system);
  if (Context) Camera_.ApplyProjection();
  RefreshOrientation(Camera_, system);
  if (Context) Camera_.ApplyView();
}

// The eye has not moved, so the view matrix is left as it is.
void FrameRenderer::RefitClippingPlanes(ParticleSystem& system) {
  FitClippingPlanes(Camera_, system);
  if (Context) Camera_.ApplyProjection();
  RefreshOrientation(Camera_, system);
}

void FrameRenderer::DrawFrame(const SceneOptions& scene, const ParticleSystem& system, const RenderTimingHooks& timing,
                              FrameEnd end) {
  ClearFrame();
  DrawScene(scene, system, Vertices, timing);
  // With ReadBack the call may return while GL is still drawing.
  if (end == FrameEnd::Finish) glFinish();
}
