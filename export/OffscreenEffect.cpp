/*
 * Ties a GL context, its frame state and the effect together for drawing without a window.
 * CreateContext must succeed before Draw, which renders one frame on the given colour and leaves
 * it ready for reading back.
 */
#include "export/OffscreenEffect.h"

bool OffscreenEffect::CreateContext(int32_t width, int32_t height, const ColorRGB& background, std::string* error) {
  if (!Context.Create(width, height, error)) return false;
  Frame.ContextIsCurrent(background);
  Frame.Attach(System);
  Frame.Resize(width, height);
  return true;
}

SceneOptions OffscreenEffect::Scene(bool showBox) const {
  return {.ShowBoundingBox = showBox, .ShowParticleEffect = true, .BoxHalfExtents = System.GetSize() * 0.5};
}

void OffscreenEffect::Draw(const SceneOptions& scene, const uint8_t background[3]) {
  Frame.SetBackground({background[0], background[1], background[2]});
  Frame.DrawFrame(scene, System, {}, FrameEnd::ReadBack);
}
