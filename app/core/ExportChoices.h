#pragma once
// What File > Export Animation... asks, as plain data: the choices as the
// dialog shows them (a size "same as the view", frames or a duration, the
// start and the duration as decimal seconds), how they become the export's
// ExportSettings, and how the settings file keeps them. No wx.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/ExportSettings.h"

struct ExportChoices {
  ExportFormat Format = ExportFormat::Gif;
  std::string Output;  // the file, or the folder for PNG frames; a full path
  bool SizeOfView = true;  // the view's size in pixels, not Width x Height
  int32_t Width = 640;
  int32_t Height = 480;
  bool ByDuration = false;  // Duration decides the number of frames, not Frames
  uint32_t Frames = 40;
  std::string Duration = "2";  // seconds, decimal text
  std::string Start = "0";     // seconds, decimal text
  uint32_t Every = 1;          // periods from one frame to the next
  bool Transparent = false;
  std::array<uint8_t, 3> Background{192, 192, 192};
  bool ShowBox = false;
  uint32_t SheetColumns = 7;  // a near-square grid for 40 frames
  uint32_t SheetRows = 6;

  bool operator==(const ExportChoices&) const = default;
};

// The formats in the order the dialog lists them, and each one's entry.
inline constexpr ExportFormat kExportFormatsListed[] = {
    ExportFormat::PngFrames, ExportFormat::SpriteSheet, ExportFormat::Gif, ExportFormat::Apng,
    ExportFormat::WebP,      ExportFormat::Mp4,         ExportFormat::WebM};
const char* ExportFormatLabel(ExportFormat format);

// The start text for moment `period` of the timeline: whole seconds
// without a point ("3"), others with the digits they need ("1.85", "0.05").
std::string SecondsText(uint64_t period);

// How many frames the choices ask for: Frames, or the whole number of
// frames at 20/Every per second whose running time is nearest to Duration
// (halves round up). Nothing, with the reason in `error`, for a duration
// that is not a decimal number of seconds or is shorter than one period.
std::optional<uint32_t> FrameCountOf(const ExportChoices& choices, std::string* error);

// `output` renamed for `format`: for PNG frames a folder (a trailing '/'),
// for the others their extension (".png" for a sheet, ".gif", ".apng",
// ".webp", ".mp4", ".webm"). An extension or trailing '/' of another format
// is replaced; other names get the extension added. Empty stays empty.
std::string OutputForFormat(const std::string& output, ExportFormat format);

// The export the choices describe, drawn at the view's size (viewWidth x
// viewHeight pixels) when SizeOfView is set, rounded down to even sides for
// MP4. Nothing, with the reason in `error`, when they cannot be exported:
// no output or one that is not a full path, an output that does not name
// the chosen format, a start or duration that is not a number of seconds,
// or what CheckExportSettings refuses.
std::optional<ExportSettings> SettingsFromChoices(const ExportChoices& choices, int32_t viewWidth,
                                                  int32_t viewHeight, std::string* error);

// The choices as the settings file keeps them, in the section [Export]:
// key and text of each, in a fixed order. The start is not kept: the
// dialog starts at the timeline's time.
std::vector<std::pair<std::string, std::string>> StoredExportChoices(const ExportChoices& choices);
// Choices read back through `read` (the stored text of a key, or nothing);
// each value that is missing, malformed or out of range keeps the one in
// `defaults`.
using StoredValue = std::function<std::optional<std::string>(const std::string& key)>;
ExportChoices RestoreExportChoices(const StoredValue& read, const ExportChoices& defaults);
