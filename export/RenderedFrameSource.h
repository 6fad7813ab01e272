#pragma once
// The export's frames drawn by GL in the current context: the effect runs in
// 50 ms periods to each frame's moment (see Moments.h), each frame is drawn
// on its backdrop colours, and the pixels are read back one frame behind the
// drawing, so that reading one frame overlaps drawing the next.

#include <cstdint>
#include <functional>
#include <memory>

#include "export/ExportSettings.h"
#include "export/Exporter.h"

class ParticleSystem;
class PixelReadback;

class RenderedFrameSource : public FrameSource {
 public:
  // Draws one frame of the current state: clears to the colour and draws the
  // scene, with the camera already applied.
  using DrawFunction = std::function<void(const uint8_t clearRgb[3])>;

  // `system` is restarted (at moment 0) and stays owned by the caller, as
  // does the context, which must stay current while frames are drawn.
  // `cancelled`, when given, is asked while the effect runs to a frame's
  // moment (a late --start can take long); true makes Next fail.
  RenderedFrameSource(const ExportSettings& settings, Backdrop backdrop, ParticleSystem& system, DrawFunction draw,
                      std::function<bool()> cancelled = {});
  ~RenderedFrameSource() override;

  bool Next(DrawnFrame& frame, std::string* error) override;

 private:
  bool DrawAhead();

  ExportSettings Settings;
  ParticleSystem& System;
  DrawFunction Draw;
  std::function<bool()> Cancelled;
  std::unique_ptr<PixelReadback> Readback;
  uint8_t Colours[2][3] = {};
  int ColourCount = 1;
  uint32_t FramesDrawn = 0;
};
