#pragma once
// What an export writes, as plain data shared by the command line and the
// viewer: the output and its format, how many frames of which moments, the
// picture size, and how the background is treated.

#include <cstdint>
#include <optional>
#include <string>

enum class ExportFormat {
  PngFrames,    // a folder of frame0001.png, frame0002.png, ...
  SpriteSheet,  // one .png holding the frames in a grid, with a .json beside it
  Gif,
  Apng,
  WebP,
  Mp4,
  WebM,
};

struct ExportSettings {
  std::string Output;  // the file, or the folder for PngFrames
  ExportFormat Format = ExportFormat::PngFrames;
  uint32_t Frames = 40;
  int32_t Width = 640;  // pixels
  int32_t Height = 480;
  uint32_t StartPeriods = 0;  // 50 ms periods before the first counted one
  uint32_t Every = 1;         // periods from one frame to the next
  bool Transparent = false;   // alpha from renders on black and on white
  uint8_t Background[3] = {192, 192, 192};  // the clear colour when not transparent
  bool ShowBox = false;
  uint32_t SheetColumns = 0;  // SpriteSheet only
  uint32_t SheetRows = 0;
};

constexpr uint32_t kMaxExportFrames = 100000;
constexpr int32_t kMaxExportSide = 4096;
constexpr uint32_t kMaxExportEvery = 10000;
constexpr int64_t kMaxSheetSide = 16384;  // pixels, each side of a whole sprite sheet
// A GIF's palette is made from all its frames, so they wait in memory until
// the last one: at most this many bytes of them.
constexpr uint64_t kMaxGifFrameBytes = uint64_t{1} << 30;

// The format that `output` asks for: a path ending in '/' or naming an
// existing folder gives PngFrames, ".png" a SpriteSheet (only with a grid),
// and ".gif", ".apng", ".webp", ".mp4", ".webm" (in any letter case) the
// animated formats. Anything else, ".png" without a grid or a grid with
// another format gives nothing, with the reason in `error`.
std::optional<ExportFormat> ExportFormatForPath(const std::string& output, bool hasSheetGrid, std::string* error);

// Why these settings cannot be exported together (for example MP4 with
// transparency, more frames than sheet cells, an odd size for H.264), or an
// empty string when they can.
std::string CheckExportSettings(const ExportSettings& settings);

// The file-name extension's name for messages: "GIF", "MP4", ...
const char* ExportFormatName(ExportFormat format);
