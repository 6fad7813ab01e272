#pragma once
// An export from start to end: draws each frame through a FrameSource, turns
// it into the frame the format takes (opaque RGB, or RGBA with alpha from the
// renders on black and white) and hands it to the format's writer. Shared by
// the command line and the viewer; it knows nothing of GL.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/ExportSettings.h"

// What each frame is drawn on.
enum class Backdrop {
  Background,     // the settings' background colour: an opaque frame
  BlackAndWhite,  // black, then white: alpha from the difference (Transparent blend)
  Black,          // black only: alpha = brightest channel (Additive blend)
};
Backdrop BackdropFor(const ExportSettings& settings, bool additiveBlend);

// One frame as drawn: packed RGB rows, top row first, Width x Height.
struct DrawnFrame {
  std::vector<uint8_t> First;   // on the background, or on black
  std::vector<uint8_t> Second;  // on white (BlackAndWhite only)
};

// Draws the export's frames in order: the first call frame 1, and so on.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // False, with the reason in `error`, when the frame cannot be drawn.
  // `frame` may come with the buffers of a frame already written, to be
  // filled anew (and resized when needed).
  virtual bool Next(DrawnFrame& frame, std::string* error) = 0;
};

struct ExportProgress {
  uint32_t FramesDone = 0;
  uint32_t FramesTotal = 0;
  double SecondsElapsed = 0;
  double SecondsLeft = 0;  // estimated from the pace so far
};

struct ExportHooks {
  // After every frame (the output is completed after the last).
  std::function<void(const ExportProgress&)> Progress;
  // Asked before every frame, before the output is completed and while it
  // is (see FrameWriter::Finish); true stops the export, which then leaves
  // nothing behind.
  std::function<bool()> Cancelled;
};

enum class ExportStatus { Done, Cancelled, Failed };

struct ExportResult {
  ExportStatus Status = ExportStatus::Done;
  std::string Message;  // why it failed
};

// Writes the export described by `settings` (which CheckExportSettings
// accepts) with frames from `source`, drawn on `backdrop`.
ExportResult RunExport(const ExportSettings& settings, Backdrop backdrop, FrameSource& source,
                       const ExportHooks& hooks = {});
