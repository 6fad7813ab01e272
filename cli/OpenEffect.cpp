/*
 * Opens an effect in a caller's OffscreenEffect, stopping at the first step that fails. The
 * context comes first, then loading, the restart that allocates the particles, and the camera. On
 * failure the reason is already reported and the status is ready to return.
 */
#include "cli/OpenEffect.h"

#include "cli/Report.h"
#include "effectfile/EffectFile.h"

int OpenEffectOffscreen(OffscreenEffect& effect, std::string_view command, const std::string& effectPath,
                        PixelSize size, const std::array<uint8_t, 3>& background, const OrbitDegrees& orbit) {
  std::string why;
  if (!effect.CreateContext(size.Width, size.Height, {background[0], background[1], background[2]}, &why)) {
    return Report(command, kExitFailed,
                  "cannot create an offscreen OpenGL context (EGL, Mesa surfaceless platform): " + why);
  }
  ParticleSystem& system = effect.System;
  EffectFileDiagnostics diagnostics;
  if (!LoadEffectFile(system, effectPath, &diagnostics)) return ReportNotLoaded(command, effectPath, diagnostics.Error);
  if (!system.Restart()) {
    return Report(command, kExitFailed,
                  "cannot allocate the " + std::to_string(system.NumParticles) + " particles of " + effectPath);
  }
  // What the viewer does for a newly opened effect, then the drag that
  // --orbit stands for.
  effect.Frame.ShowEffect(system);
  // Vertical goes first and both signs flip: 30,10 is passed as -10, -30.
  if (orbit.Horizontal != 0 || orbit.Vertical != 0) effect.Frame.OrbitCamera(system, -orbit.Vertical, -orbit.Horizontal);
  return kExitSuccess;
}
