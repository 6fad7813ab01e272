/*
 * Turns export choices into checked ExportSettings, and into text for the settings file and back.
 * SettingsFromChoices parses the times, compares the output name with the chosen format, and
 * passes the finished settings to CheckExportSettings; the first problem stops it with a message.
 * StoredExportChoices and RestoreExportChoices are a pair that must use the same keys, and a
 * stored value that fails its test leaves the default in place. The kFormatNames table supplies
 * the format keys, extensions and labels.
 */
#include "app/core/ExportChoices.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <type_traits>

#include "export/Moments.h"

namespace {

struct FormatNames {
  ExportFormat Format;
  const char* Key;        // in the settings file
  const char* Extension;  // of the output; "/" for a folder
  const char* Label;      // in the dialog's list
};

// A key that is changed here no longer matches the one in an existing settings file, and the
// format then falls back to the default.
constexpr FormatNames kFormatNames[] = {
    {ExportFormat::PngFrames, "png-frames", "/", "PNG frames (a folder)"},
    {ExportFormat::SpriteSheet, "sprite-sheet", ".png", "Sprite sheet (PNG and JSON)"},
    {ExportFormat::Gif, "gif", ".gif", "GIF"},
    {ExportFormat::Apng, "apng", ".apng", "APNG"},
    {ExportFormat::WebP, "webp", ".webp", "WebP"},
    {ExportFormat::Mp4, "mp4", ".mp4", "MP4 (H.264)"},
    {ExportFormat::WebM, "webm", ".webm", "WebM (VP9)"},
};

// A format without a row gets the first one, PNG frames, so the reference is always valid.
const FormatNames& NamesOf(ExportFormat format) {
  for (const FormatNames& names : kFormatNames) {
    if (names.Format == format) return names;
  }
  return kFormatNames[0];
}

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char above 127 can become.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The whole text has to be digits, so "12abc", " 12", "+12" and "-1" give nothing, as does a
// number outside min to max or beyond 32 bits.
std::optional<uint32_t> WholeNumber(const std::string& text, uint32_t min, uint32_t max) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

std::string HexColour(const std::array<uint8_t, 3>& rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return text;
}

// from_chars accepts fewer digits and stops at the first other character, so both the length and
// the end are checked. "FF8000" gives 255, 128 and 0, each cast keeping the low eight bits of the
// shifted value.
std::optional<std::array<uint8_t, 3>> ColourFromHex(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
  if (text.size() != 6 || error != std::errc() || stop != end) return std::nullopt;
  return std::array<uint8_t, 3>{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value)};
}

}  // namespace

const char* ExportFormatLabel(ExportFormat format) { return NamesOf(format).Label; }

std::string SecondsText(uint64_t period) {
  const uint64_t ms = period * kPeriodMilliseconds;
  std::string text = std::to_string(ms / 1000);
  // Whole seconds return here, so the fraction below has a digit other than 0 and dropping
  // trailing zeros stops before the point: 47 periods of 50 ms make 2350 ms, "2.350", then "2.35".
  if (ms % 1000 == 0) return text;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(ms % 1000));
  text += fraction;
  while (text.back() == '0') text.pop_back();
  return text;
}

std::optional<uint32_t> FrameCountOf(const ExportChoices& choices, std::string* error) {
  if (!choices.ByDuration) return choices.Frames;
  const std::optional<uint32_t> periods = StartPeriodsFromText(choices.Duration);
  if (!periods) {
    if (error) *error = "the duration must be a number of seconds such as 2 or 1.5 (at most 86400)";
    return std::nullopt;
  }
  if (*periods == 0) {
    if (error) *error = "the duration must be at least 0.05 seconds (one period)";
    return std::nullopt;
  }
  const uint32_t every = std::max<uint32_t>(choices.Every, 1);
  // Adding half of `every` rounds to the nearest count: 1.5 seconds are 30 periods, and with an
  // `every` of 4, (30 + 2) / 4 gives 8. A duration shorter than half a step still gives one frame.
  return std::max<uint32_t>((*periods + every / 2) / every, 1);
}

std::string OutputForFormat(const std::string& output, ExportFormat format) {
  if (output.empty()) return output;
  std::string stem = output;
  while (stem.size() > 1 && stem.back() == '/') stem.pop_back();
  const size_t slash = stem.find_last_of('/');
  const size_t dot = stem.find_last_of('.');
  // A dot counts only in the last path component and not right after the slash, so "/a.b/c" and
  // "/a/.gif" keep their names whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    const std::string extension = Lower(stem.substr(dot));
    // Only a known extension is removed: for MP4 "/a/run.GIF" becomes "/a/run.mp4", but
    // "/a/run.v2" becomes "/a/run.v2.mp4".
    for (const FormatNames& names : kFormatNames) {
      if (extension == names.Extension) {
        stem.erase(dot);
        break;
      }
    }
  }
  if (stem == "/") return stem;
  const std::string extension = NamesOf(format).Extension;
  return stem + extension;
}

std::optional<ExportSettings> SettingsFromChoices(const ExportChoices& choices, int32_t viewWidth,
                                                  int32_t viewHeight, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<ExportSettings> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (choices.Output.empty()) return refuse("choose where to write the export");
  if (choices.Output.front() != '/') return refuse("the output must be a full path, starting with /");
  const bool sheet = choices.Format == ExportFormat::SpriteSheet;
  const std::optional<ExportFormat> named = ExportFormatForPath(choices.Output, sheet, nullptr);
  if (!named || *named != choices.Format) {
    return refuse("'" + choices.Output + "' is not a name for " + ExportFormatLabel(choices.Format) + ": use '" +
                  OutputForFormat(choices.Output, choices.Format) + "'");
  }
  const std::optional<uint32_t> start = StartPeriodsFromText(choices.Start);
  if (!start) return refuse("the start must be a number of seconds such as 0 or 2.35 (at most 86400)");
  const std::optional<uint32_t> frames = FrameCountOf(choices, error);
  // FrameCountOf has already written its own message to `error`.
  if (!frames) return std::nullopt;

  ExportSettings settings;
  settings.Output = choices.Output;
  settings.Format = choices.Format;
  settings.Frames = *frames;
  settings.Width = choices.SizeOfView ? viewWidth : choices.Width;
  settings.Height = choices.SizeOfView ? viewHeight : choices.Height;
  if (choices.SizeOfView && choices.Format == ExportFormat::Mp4) {
    // H.264 in yuv420p takes even sides only; the view's size is not one
    // the person typed, so it gives way.
    settings.Width = std::max(settings.Width & ~1, 2);
    // Clearing the lowest bit rounds down, 801 to 800; the lower bound of 2 catches a side of 1,
    // which would become 0.
    settings.Height = std::max(settings.Height & ~1, 2);
  }
  settings.StartPeriods = *start;
  settings.Every = choices.Every;
  settings.Transparent = choices.Transparent;
  std::copy(choices.Background.begin(), choices.Background.end(), settings.Background);
  settings.ShowBox = choices.ShowBox;
  // For other formats the grid keeps the values ExportSettings starts with, so choices made for a
  // sheet do not reach the check.
  if (sheet) {
    settings.SheetColumns = choices.SheetColumns;
    settings.SheetRows = choices.SheetRows;
  }
  const std::string problem = CheckExportSettings(settings);
  if (!problem.empty()) return refuse(problem);
  return settings;
}

std::vector<std::pair<std::string, std::string>> StoredExportChoices(const ExportChoices& c) {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  // Start is not among the pairs, so restored choices take their start from the defaults.
  return {{"Format", NamesOf(c.Format).Key},
          {"Output", c.Output},
          {"SizeOfView", flag(c.SizeOfView)},
          {"Width", std::to_string(c.Width)},
          {"Height", std::to_string(c.Height)},
          {"ByDuration", flag(c.ByDuration)},
          {"Frames", std::to_string(c.Frames)},
          {"Duration", c.Duration},
          {"Every", std::to_string(c.Every)},
          {"Transparent", flag(c.Transparent)},
          {"Background", HexColour(c.Background)},
          {"Box", flag(c.ShowBox)},
          {"SheetColumns", std::to_string(c.SheetColumns)},
          {"SheetRows", std::to_string(c.SheetRows)}};
}

ExportChoices RestoreExportChoices(const StoredValue& read, const ExportChoices& defaults) {
  ExportChoices c = defaults;
  // The field's type may differ from uint32_t, so the checked value is cast to it; the limits
  // passed in must fit that type. A missing or refused text leaves the field alone.
  auto number = [&](const char* key, auto& field, uint32_t min, uint32_t max) {
    const auto text = read(key);
    if (const auto value = text ? WholeNumber(*text, min, max) : std::nullopt) {
      field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
    }
  };
  auto flag = [&](const char* key, bool& field) {
    const auto text = read(key);
    if (text && (*text == "0" || *text == "1")) field = *text == "1";
  };
  if (const auto key = read("Format")) {
    for (const FormatNames& names : kFormatNames) {
      if (*key == names.Key) c.Format = names.Format;
    }
  }
  // A name with a line break cannot have come from the dialog.
  if (const auto output = read("Output"); output && output->find_first_of("\r\n") == std::string::npos) {
    c.Output = *output;
  }
  flag("SizeOfView", c.SizeOfView);
  number("Width", c.Width, 1, kMaxExportSide);
  number("Height", c.Height, 1, kMaxExportSide);
  flag("ByDuration", c.ByDuration);
  number("Frames", c.Frames, 1, kMaxExportFrames);
  // A duration of "0" parses, but FrameCountOf would refuse it, so it is not restored either.
  if (const auto duration = read("Duration"); duration && StartPeriodsFromText(*duration).value_or(0) > 0) {
    c.Duration = *duration;
  }
  number("Every", c.Every, 1, kMaxExportEvery);
  flag("Transparent", c.Transparent);
  if (const auto text = read("Background")) c.Background = ColourFromHex(*text).value_or(c.Background);
  flag("Box", c.ShowBox);
  number("SheetColumns", c.SheetColumns, 1, kMaxSheetSide);
  number("SheetRows", c.SheetRows, 1, kMaxSheetSide);
  return c;
}
