/*
 * Prepares an effect for headless drawing and draws it. Open goes from context to renderer,
 * loading, restart and camera, and returns at the first failure with the reason already reported.
 * Scene and Draw rely on an Open that returned kExitSuccess.
 */
#include "cli/OffscreenEffect.h"

#include "cli/Report.h"
#include "effectfile/EffectFile.h"

int OffscreenEffect::Open(std::string_view command, const std::string& effectPath, PixelSize size,
                          const std::array<uint8_t, 3>& background, const OrbitDegrees& orbit) {
  std::string why;
  if (!Context.Create(size.Width, size.Height, &why)) {
    return Report(command, kExitFailed,
                  "cannot create an offscreen OpenGL context (EGL, Mesa surfaceless platform): " + why);
  }
  Frame.ContextIsCurrent({background[0], background[1], background[2]});
  Frame.Attach(System);
  EffectFileDiagnostics diagnostics;
  if (!LoadEffectFile(System, effectPath, &diagnostics)) return ReportNotLoaded(command, effectPath, diagnostics.Error);
  if (!System.Restart()) {
    return Report(command, kExitFailed,
                  "cannot allocate the " + std::to_string(System.NumParticles) + " particles of " + effectPath);
  }
  // What the viewer does for a newly opened effect, then the drag that
  // --orbit stands for.
  Frame.Resize(size.Width, size.Height);
  Frame.ShowEffect(System);
  // The axes swap and change sign: --orbit 30,10 becomes OrbitCamera(System, -10, -30).
  if (orbit.Horizontal != 0 || orbit.Vertical != 0) Frame.OrbitCamera(System, -orbit.Vertical, -orbit.Horizontal);
  return kExitSuccess;
}

SceneOptions OffscreenEffect::Scene(bool showBox) const {
  // The box is given by half its size: a side of 4 becomes 2.
  return {.ShowBoundingBox = showBox, .ShowParticleEffect = true, .BoxHalfExtents = System.GetSize() * 0.5};
}

void OffscreenEffect::Draw(const SceneOptions& scene, const uint8_t background[3]) {
  // Set for each frame, so one state can be drawn on black and then on white.
  Frame.SetBackground({background[0], background[1], background[2]});
  Frame.DrawFrame(scene, System, {}, FrameEnd::ReadBack);
}
