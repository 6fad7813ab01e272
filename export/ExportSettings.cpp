/*
 * Settles what an export may be before any frame is drawn. The output path, together with whether
 * a sheet grid was given, selects the format; then the complete settings are checked against each
 * other and against the limits in the header. Neither step keeps state or changes the disk, though
 * the first looks there to see whether the path is an existing folder. Refusals come back as text
 * meant for the user: through the error pointer for a path, as the returned string for settings,
 * where empty means accepted.
 */
#include "export/ExportSettings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The dot stays in the result and only the last suffix counts: "out/Clip.GIF" gives ".gif",
// "a.tar.png" gives ".png", and a name without a suffix gives an empty string.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // of a non-ASCII name can be where char is signed.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::optional<ExportFormat> ExportFormatForPath(const std::string& output, bool hasSheetGrid, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<ExportFormat> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (output.empty()) return refuse("no output given");
  // With an error code is_directory does not throw; a path that does not exist yet simply counts
  // as no folder.
  std::error_code ignored;
  const bool folder = output.back() == '/' || std::filesystem::is_directory(output, ignored);
  // An existing folder called "clips.gif" is still a folder, so its suffix is dropped; with a grid
  // that leads to the refusal below.
  const std::string extension = folder ? "" : LowerExtension(output);
  if (hasSheetGrid) {
    if (extension == ".png") return ExportFormat::SpriteSheet;
    return refuse("--sheet writes one .png image, so OUT must end in .png, not '" + output + "'");
  }
  if (folder) return ExportFormat::PngFrames;
  static const struct {
    const char* Extension;
    ExportFormat Format;
  } kFormats[] = {{".gif", ExportFormat::Gif},   {".apng", ExportFormat::Apng}, {".webp", ExportFormat::WebP},
                  {".mp4", ExportFormat::Mp4},   {".webm", ExportFormat::WebM}};
  for (const auto& entry : kFormats) {
    if (extension == entry.Extension) return entry.Format;
  }
  if (extension == ".png") {
    return refuse("a .png file is a sprite sheet and needs --sheet COLSxROWS; for one PNG per frame, end OUT with '/'");
  }
  return refuse("cannot tell the format of '" + output +
                "': end it with '/' for PNG frames, or use .png with --sheet, .gif, .apng, .webp, .mp4 or .webm");
}

// The first broken rule is the one reported. The ranges come first, so the products further down
// work on bounded, positive sides.
std::string CheckExportSettings(const ExportSettings& s) {
  if (s.Frames < 1 || s.Frames > kMaxExportFrames) return "the number of frames must be from 1 to 100000";
  if (s.Width < 1 || s.Height < 1 || s.Width > kMaxExportSide || s.Height > kMaxExportSide) {
    return "each side of the picture must be from 1 to 4096 pixels";
  }
  if (s.Every < 1 || s.Every > kMaxExportEvery) return "every must be from 1 to 10000 periods";
  if (s.Transparent && s.Format == ExportFormat::Mp4) {
    return "MP4 (H.264) has no transparency: use .webm, .webp, .apng, .gif, a sheet or PNG frames with --transparent";
  }
  if (s.Format == ExportFormat::Mp4 && (s.Width % 2 || s.Height % 2)) {
    return "MP4 (H.264, yuv420p) needs an even width and height, not " + std::to_string(s.Width) + "x" +
           std::to_string(s.Height);
  }
  if (s.Format == ExportFormat::Gif) {
    // Widened before multiplying, since the product can pass 32 bits. At 640x480 an opaque frame
    // takes 921600 bytes, so 1165 frames stay within the limit and 1166 do not.
    const uint64_t bytes = uint64_t{s.Frames} * static_cast<uint64_t>(s.Width) * static_cast<uint64_t>(s.Height) *
                           (s.Transparent ? 4 : 3);
    if (bytes > kMaxGifFrameBytes) {
      return "a GIF keeps all its frames in memory until its palette is made: " + std::to_string(s.Frames) +
             " frames of " + std::to_string(s.Width) + "x" + std::to_string(s.Height) + " need " +
             std::to_string(bytes >> 20) + " MiB, more than 1024; export fewer or smaller frames, or another format";
    }
  }
  if (s.Format == ExportFormat::SpriteSheet) {
    if (s.SheetColumns < 1 || s.SheetRows < 1) return "a sprite sheet needs at least one column and one row";
    // Also computed in 64 bits, so a huge column count cannot wrap around to a small width: 25
    // columns of 640 make 16000 and pass, 26 make 16640 and fail.
    if (static_cast<int64_t>(s.SheetColumns) * s.Width > kMaxSheetSide ||
        static_cast<int64_t>(s.SheetRows) * s.Height > kMaxSheetSide) {
      return "the sprite sheet would be larger than 16384 pixels on a side";
    }
    const uint64_t cells = static_cast<uint64_t>(s.SheetColumns) * s.SheetRows;
    // Fewer frames than cells are accepted; a 4x3 sheet takes 1 to 12.
    if (s.Frames > cells) {
      return std::to_string(s.Frames) + " frames do not fit in a " + std::to_string(s.SheetColumns) + "x" +
             std::to_string(s.SheetRows) + " sheet (" + std::to_string(cells) + " cells)";
    }
  }
  return {};
}

const char* ExportFormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::PngFrames: return "PNG frames";
    case ExportFormat::SpriteSheet: return "sprite sheet";
    case ExportFormat::Gif: return "GIF";
    case ExportFormat::Apng: return "APNG";
    case ExportFormat::WebP: return "WebP";
    case ExportFormat::Mp4: return "MP4";
    case ExportFormat::WebM: return "WebM";
  }
  return "?";
}
