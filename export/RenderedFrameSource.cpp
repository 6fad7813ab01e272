/*
 * Steps the effect to each frame's moment, draws it once per backdrop colour and starts a readback
 * for each drawing. Next keeps the drawing one frame ahead of the frame it hands out, and the
 * readbacks are taken in the order they were started.
 */
#include "export/RenderedFrameSource.h"

#include <algorithm>

#include "export/Moments.h"
#include "render/PixelReadback.h"
#include "sim/ParticleSystem.h"

RenderedFrameSource::RenderedFrameSource(const ExportSettings& settings, Backdrop backdrop, ParticleSystem& system,
                                         DrawFunction draw, std::function<bool()> cancelled)
    : Settings(settings), System(system), Draw(std::move(draw)), Cancelled(std::move(cancelled)) {
  if (backdrop == Backdrop::Background) {
    std::copy(settings.Background, settings.Background + 3, Colours[0]);
  } else if (backdrop == Backdrop::BlackAndWhite) {
    // Colours[0] stays black from its zero initialisation, so First is the black render and Second
    // the white one.
    std::fill(Colours[1], Colours[1] + 3, uint8_t{255});
    ColourCount = 2;
  }
  // Two frames in flight: the one being taken and the one drawn ahead.
  Readback = std::make_unique<PixelReadback>(settings.Width, settings.Height, 2 * ColourCount);
}

RenderedFrameSource::~RenderedFrameSource() = default;

bool RenderedFrameSource::DrawAhead() {
  ++FramesDrawn;
  const uint64_t periods = PeriodsBeforeFrame(Settings.StartPeriods, Settings.Every, FramesDrawn);
  for (uint64_t i = 0; i < periods; ++i) {
    // Asked once per 256 periods, first after 255 updates, so shorter runs never ask here.
    if (i % 256 == 255 && Cancelled && Cancelled()) return false;
    System.Update(kPeriodMilliseconds);
  }
  for (int c = 0; c < ColourCount; ++c) {
    Draw(Colours[c]);
    Readback->Start();
  }
  return true;
}

bool RenderedFrameSource::Next(DrawnFrame& frame, std::string* error) {
  // The first call draws frames 1 and 2, later calls one more, and the last none: for three frames
  // the calls draw 2, 1 and 0.
  if ((FramesDrawn == 0 && !DrawAhead()) || (FramesDrawn < Settings.Frames && !DrawAhead())) {
    if (error) *error = "cancelled";
    return false;
  }
  const bool read = Readback->Take(frame.First) && (ColourCount == 1 || Readback->Take(frame.Second));
  if (!read && error) *error = "cannot read the rendered frame back from OpenGL";
  return read;
}
