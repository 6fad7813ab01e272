#pragma once
#include "export/FrameWriter.h"

// GIF, APNG, WebP, MP4 or WebM through FFmpeg's libraries: the frames pass a
// filter graph (pixel format conversion; palettegen and paletteuse for GIF)
// into the encoder and the container, 20 / every frames per second. The file
// appears in Finish.
std::unique_ptr<FrameWriter> OpenAnimationWriter(const ExportSettings& settings, std::string* error);
