/*
 * Connects an offscreen effect to the export loop by wrapping its drawing in a frame source. The
 * source's callback refers to local variables here, which works because RunExport returns before
 * they go.
 */
#include "export/OffscreenExport.h"

#include "export/OffscreenEffect.h"
#include "export/RenderedFrameSource.h"

ExportResult ExportOffscreen(OffscreenEffect& effect, const ExportSettings& settings, const ExportHooks& hooks) {
  const Backdrop backdrop = BackdropFor(settings, effect.System.Blend() == BlendMode::Additive);
  const SceneOptions scene = effect.Scene(settings.ShowBox);
  RenderedFrameSource source(
      settings, backdrop, effect.System, [&](const uint8_t background[3]) { effect.Draw(scene, background); },
      hooks.Cancelled);
  return RunExport(settings, backdrop, source, hooks);
}
