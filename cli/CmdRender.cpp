// The render command: draws an effect headless, frame by frame, as the viewer
// would show it while animating, and writes each frame as a PNG.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/OpenEffect.h"
#include "cli/ProgressLine.h"
#include "cli/Report.h"
#include "export/Moments.h"
#include "export/PngFramesWriter.h"
#include "image/PngWriter.h"

namespace {

constexpr const char* kCommand = "render";

}  // namespace

// Frames are simulated, drawn and written one at a time, so only one frame's pixels are held here.
// A failure ends the run at once and leaves the frames already written in place.
int RunRender(const RenderOptions& options) {
  OffscreenEffect effect;
  if (const int status =
          OpenEffectOffscreen(effect, kCommand, options.EffectPath, options.Size, options.Background, options.Orbit))
    return status;

  std::error_code error;
  std::filesystem::create_directories(options.OutDir, error);
  // A directory that already exists is not an error, so a repeated run can use the same one.
  if (error || !std::filesystem::is_directory(options.OutDir)) {
    return Report(kCommand, kExitFailed,
                  "cannot create the output directory " + options.OutDir + ": " +
                      (error ? error.message() : "not a directory"));
  }

  const SceneOptions scene = effect.Scene(options.ShowBox);
  ProgressLine progress(kCommand, options.Frames);
  for (uint32_t frame = 1; frame <= options.Frames; ++frame) {
    // The update precedes the drawing, so frame 1 shows the effect one period after opening, and
    // frame N after N periods.
    effect.System.Update(kPeriodMilliseconds);
    effect.Draw(scene, options.Background.data());
    const std::vector<uint8_t> pixels = effect.Context.ReadRgbTopDown();
    const std::string path = (std::filesystem::path(options.OutDir) / FrameFileName(frame)).string();
    std::string writeError;
    // The 3 is the bytes per pixel and must match the RGB layout read back above.
    if (!WritePng(path, pixels.data(), options.Size.Width, options.Size.Height, 3, &writeError))
      return Report(kCommand, kExitFailed, "cannot write " + path + ": " + writeError);
    progress.FrameDone(frame);
  }
  return kExitSuccess;
}
