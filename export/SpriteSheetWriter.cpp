/*
 * Gathers frames in an in-memory sheet and touches no file until Finish. Add fills the cells in
 * order of arrival, widening RGB frames to RGBA on the way; Finish then writes the PNG and the
 * JSON through staged files and commits the image first. Count is both the next free cell and the
 * number of frames the JSON reports.
 */
#include "export/SpriteSheetWriter.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "effectfile/StagedFile.h"
#include "export/Moments.h"
#include "export/SpriteSheet.h"
#include "image/PngWriter.h"

namespace {

class SpriteSheetWriter : public FrameWriter {
 public:
  explicit SpriteSheetWriter(const ExportSettings& settings)
      : Settings(settings),
        Sheet(SheetLayout{settings.Width, settings.Height, settings.SheetColumns, settings.SheetRows}),
        Rgba(static_cast<size_t>(settings.Width) * settings.Height * 4) {}

  bool Add(const FrameImage& frame, std::string* error) override {
    // Place does not check its index, so this test keeps the copy inside the sheet. A refused
    // frame changes neither the pixels nor Count.
    if (Count >= Settings.SheetColumns * Settings.SheetRows) {
      if (error) *error = "more frames than sheet cells";
      return false;
    }
    const uint8_t* rgba = frame.Pixels;
    // RGB frames are rebuilt in Rgba, one buffer reused for each of them, with alpha 255. Other
    // frames go to Place as they are, so they must hold four bytes per pixel.
    if (frame.Channels == 3) {
      const size_t pixels = Rgba.size() / 4;
      for (size_t i = 0; i < pixels; ++i) {
        std::memcpy(&Rgba[4 * i], frame.Pixels + 3 * i, 3);
        Rgba[4 * i + 3] = 255;
      }
      rgba = Rgba.data();
    }
    Sheet.Place(Count++, rgba);
    return true;
  }

  bool Finish(std::string* error, const std::function<bool()>& /*cancelled*/) override {
    const std::string jsonPath = SheetJsonPath(Settings.Output);
    StagedFile image, json;
    // Both files are opened before the PNG is encoded, so an unusable JSON path fails early.
    if (!image.Open(Settings.Output, error) || !json.Open(jsonPath, error)) return false;
    const SheetLayout& layout = Sheet.Layout();
    if (!WritePng(image.TemporaryPath(), Sheet.Pixels().data(), static_cast<int>(layout.SheetWidth()),
                  static_cast<int>(layout.SheetHeight()), 4, error)) {
      return false;
    }
    // Just the file name is recorded, so the pair can be moved together: "out/fire.png" is stored
    // as "fire.png".
    const std::string imageName = std::filesystem::path(Settings.Output).filename().string();
    const std::string text = SheetJson(layout, Count, FrameMilliseconds(Settings.Every), imageName);
    if (!json.Write(text, error)) return false;
    // Neither file is committed until both have finished, so a failure here comes before the first
    // commit.
    if (!image.Finish(error) || !json.Finish(error)) return false;
    const std::string imageTarget = image.Target();
    if (!image.Commit(error)) return false;
    if (!json.Commit(error)) {
      ::unlink(imageTarget.c_str());  // never a sheet without its JSON
      return false;
    }
    return true;
  }

 private:
  ExportSettings Settings;
  SheetImage Sheet;
  std::vector<uint8_t> Rgba;
  uint32_t Count = 0;
};

}  // namespace

// Replaces the last extension alone: "a.b.png" gives "a.b.json", and a name without one gains
// ".json".
std::string SheetJsonPath(const std::string& sheetPath) {
  return std::filesystem::path(sheetPath).replace_extension(".json").string();
}

std::unique_ptr<FrameWriter> OpenSpriteSheetWriter(const ExportSettings& settings, std::string* error) {
  (void)error;
  return std::make_unique<SpriteSheetWriter>(settings);
}
