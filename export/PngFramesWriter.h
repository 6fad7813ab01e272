#pragma once
#include "export/FrameWriter.h"

// frame0001.png, frame0002.png, ... in the settings' output folder (made when
// missing). Each frame is written under a temporary name; Finish renames them
// all. A frame holds RGB or RGBA as given, so an opaque frame has the same
// bytes as the render command's.
std::unique_ptr<FrameWriter> OpenPngFramesWriter(const ExportSettings& settings, std::string* error);

// "frame0001.png" for frame 1.
std::string FrameFileName(uint32_t frame);
