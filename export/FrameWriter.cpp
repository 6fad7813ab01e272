/*
 * Picks the writer by format: PNG frames and sprite sheets have their own, and every other format
 * goes to the animation writer.
 */
#include "export/FrameWriter.h"

#include "export/AnimationWriter.h"
#include "export/PngFramesWriter.h"
#include "export/SpriteSheetWriter.h"

std::unique_ptr<FrameWriter> OpenFrameWriter(const ExportSettings& settings, std::string* error) {
  switch (settings.Format) {
    case ExportFormat::PngFrames: return OpenPngFramesWriter(settings, error);
    case ExportFormat::SpriteSheet: return OpenSpriteSheetWriter(settings, error);
    default: return OpenAnimationWriter(settings, error);
  }
}
