#pragma once
// Where an export's frames go. A writer takes the frames in order and makes
// its output appear only in Finish; destroyed before Finish has succeeded,
// it leaves nothing behind (no file, no temporary, no folder it made).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "export/ExportSettings.h"

// One frame, Width x Height of the settings, top row first, packed RGB
// (opaque) or RGBA (straight, not premultiplied, alpha).
struct FrameImage {
  const uint8_t* Pixels = nullptr;
  int Channels = 3;
};

class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  // False, with the reason in `error`, when the frame cannot be written.
  virtual bool Add(const FrameImage& frame, std::string* error) = 0;
  // Completes the output and puts it in place. `cancelled`, when set, is
  // asked after each frame where that takes long (a GIF maps and compresses
  // every frame here, once its palette is made); true stops it with a false
  // return, leaving nothing behind.
  virtual bool Finish(std::string* error, const std::function<bool()>& cancelled) = 0;
};

// The writer for the settings' format (checked with CheckExportSettings
// beforehand), or nothing with the reason in `error` when the output cannot
// be started (a folder that cannot be made, an encoder that fails to open).
std::unique_ptr<FrameWriter> OpenFrameWriter(const ExportSettings& settings, std::string* error);
