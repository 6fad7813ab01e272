// The export dialog's choices without the dialog: seconds texts, frames from
// a duration, output names per format, the settings they give or the
// reason they are refused, and what the settings file keeps of them.
#include <gtest/gtest.h>

#include <map>

#include "app/core/ExportChoices.h"
#include "export/Moments.h"

// One period is 0.05 s, so 37 periods read 1.85 and 1728000 read 86400. Trailing zeros and a bare
// point are dropped: 40 periods give "2", not "2.00".
TEST(ExportChoices, SecondsTextIsExactAndReadsBackAsTheSamePeriod) {
  const std::pair<uint64_t, const char*> kCases[] = {
      {0, "0"}, {1, "0.05"}, {2, "0.1"}, {37, "1.85"}, {40, "2"}, {41, "2.05"}, {1728000, "86400"}};
  for (const auto& [period, text] : kCases) EXPECT_EQ(SecondsText(period), text);
  // The periods from 0 to 4999 cover texts up to 249.95 s. The comparison is for exact equality,
  // so a text that reads back even one period off fails, and the ASSERT stops at the first such
  // period instead of repeating the failure thousands of times.
  for (uint64_t period = 0; period < 5000; ++period) {
    ASSERT_EQ(StartPeriodsFromText(SecondsText(period)), period) << SecondsText(period);
  }
}

// By duration, the seconds become periods of 0.05 s, which are divided by Every and rounded: "2"
// with Every 3 is 40 / 3 = 13.3, hence 13. Texts that give no count expect nullopt, among them
// zero, a negative number, an exponent and 0.04, which is shorter than one period.
TEST(ExportChoices, FramesComeFromTheCountOrTheNearestToTheDuration) {
  const struct {
    bool ByDuration;
    const char* Duration;
    uint32_t Every;
    std::optional<uint32_t> Frames;
  } kCases[] = {
      {false, "junk", 1, 17},  // the count, whatever the duration says
      {true, "2", 1, 40},
      {true, "2", 3, 13},     // 40 periods / 3 = 13.3
      {true, "0.15", 2, 2},   // 3 periods / 2 = 1.5: halves round up
      {true, "0.05", 4, 1},   // never fewer than one
      {true, "86400", 1, 1728000},  // more than an export takes: refused by the settings
      {true, "0", 1, std::nullopt},
      {true, "0.04", 1, std::nullopt},
      {true, "-1", 1, std::nullopt},
      {true, "1e3", 1, std::nullopt},
      {true, "", 1, std::nullopt},
  };
  for (const auto& c : kCases) {
    ExportChoices choices;
    choices.ByDuration = c.ByDuration;
    // 17 is the result of none of the duration cases, so a count taken from the wrong field shows
    // up at once.
    choices.Frames = 17;
    choices.Duration = c.Duration;
    choices.Every = c.Every;
    std::string error;
    EXPECT_EQ(FrameCountOf(choices, &error), c.Frames) << c.Duration << " every " << c.Every;
    // The message and the count exclude each other: a refusal must leave a reason, and a success
    // must leave the fresh string empty.
    EXPECT_EQ(error.empty(), c.Frames.has_value()) << c.Duration;
  }
}

// A known ending is swapped whatever its case, while an unknown one such as ".anim" counts as part
// of the name and gets the new ending after it. Trailing slashes go before an ending is added, and
// a dot that starts the name or sits in a folder's name is no ending. An empty output stays empty.
TEST(ExportChoices, OutputForFormatSwapsOrAddsTheFormatsEnding) {
  const struct {
    const char* Output;
    ExportFormat Format;
    const char* Expected;
  } kCases[] = {
      {"/t/a.gif", ExportFormat::Mp4, "/t/a.mp4"},
      {"/t/a.GIF", ExportFormat::PngFrames, "/t/a/"},
      {"/t/frames/", ExportFormat::Gif, "/t/frames.gif"},
      {"/t/frames//", ExportFormat::PngFrames, "/t/frames/"},
      {"/t/anim", ExportFormat::WebM, "/t/anim.webm"},
      {"/t/my.anim", ExportFormat::Gif, "/t/my.anim.gif"},
      {"/t/a.png", ExportFormat::SpriteSheet, "/t/a.png"},
      {"/t/a.png", ExportFormat::Apng, "/t/a.apng"},
      {"/t/a.webp", ExportFormat::SpriteSheet, "/t/a.png"},
      {"/t/.hidden", ExportFormat::Gif, "/t/.hidden.gif"},
      {"/t.d/anim", ExportFormat::Gif, "/t.d/anim.gif"},
      {"", ExportFormat::Gif, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(OutputForFormat(c.Output, c.Format), c.Expected) << c.Output;
  // The names made here must lead back to the format they were made for. The sheet flag is passed
  // because a sheet's name ends in .png, which the name alone does not tell apart from other PNG
  // output.
  for (ExportFormat format : kExportFormatsListed) {
    const std::string output = OutputForFormat("/no/such/folder/anim.gif", format);
    EXPECT_EQ(ExportFormatForPath(output, format == ExportFormat::SpriteSheet, nullptr), format) << output;
  }
}

namespace {
// A set of choices that is accepted as it stands, so a test that changes one thing knows what
// caused a refusal. The output is a full path because a relative one is refused.
ExportChoices GifChoices() {
  ExportChoices c;
  c.Format = ExportFormat::Gif;
  c.Output = "/no/such/folder/anim.gif";
  return c;
}

// The view is 401 by 301, odd both ways, so that the MP4 case has something to round in each
// direction.
std::optional<ExportSettings> Settings(const ExportChoices& choices, std::string* error = nullptr) {
  return SettingsFromChoices(choices, 401, 301, error);
}
}  // namespace

TEST(ExportChoices, SettingsTakeEveryChoice) {
  ExportChoices c = GifChoices();
  c.Start = "1.85";
  c.Every = 3;
  // 3 s are 60 periods, and taking every third one leaves the 20 frames expected below.
  c.ByDuration = true;
  c.Duration = "3";
  c.Background = {1, 2, 3};
  c.ShowBox = true;
  std::string error;
  const auto s = Settings(c, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->Output, c.Output);
  EXPECT_EQ(s->Format, ExportFormat::Gif);
  EXPECT_EQ(s->Frames, 20u);
  EXPECT_EQ(s->Width, 401);  // the view's size
  EXPECT_EQ(s->Height, 301);
  EXPECT_EQ(s->StartPeriods, 37u);
  EXPECT_EQ(s->Every, 3u);
  EXPECT_FALSE(s->Transparent);
  EXPECT_EQ(std::vector<uint8_t>(s->Background, s->Background + 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(s->ShowBox);

  c.SizeOfView = false;
  c.Width = 64;
  c.Height = 48;
  // The duration text is still "3" here; with ByDuration off it must no longer count, so 5 frames
  // come out and not 20.
  c.ByDuration = false;
  c.Frames = 5;
  c.Transparent = true;
  const auto typed = Settings(c, &error);
  ASSERT_TRUE(typed) << error;
  EXPECT_EQ(typed->Width, 64);
  EXPECT_EQ(typed->Height, 48);
  EXPECT_EQ(typed->Frames, 5u);
  EXPECT_TRUE(typed->Transparent);

  // A sheet takes its grid; other formats leave it out.
  c.Format = ExportFormat::SpriteSheet;
  c.Output = "/no/such/folder/sheet.png";
  // The grid of 3 by 2 has 6 cells, enough for the 5 frames still set from above.
  c.SheetColumns = 3;
  c.SheetRows = 2;
  const auto sheet = Settings(c, &error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->SheetColumns, 3u);
  EXPECT_EQ(sheet->SheetRows, 2u);
  EXPECT_EQ(typed->SheetColumns, 0u);
}

TEST(ExportChoices, TheViewsOddSizeGivesWayForMp4ButATypedOneIsRefused) {
  ExportChoices c = GifChoices();
  c.Format = ExportFormat::Mp4;
  c.Output = "/no/such/folder/anim.mp4";
  const auto s = Settings(c);
  ASSERT_TRUE(s);
  // Each side loses one pixel, 401 to 400 and 301 to 300, and no error is raised.
  EXPECT_EQ(s->Width, 400);
  EXPECT_EQ(s->Height, 300);
  c.SizeOfView = false;
  c.Width = 401;
  std::string error;
  EXPECT_FALSE(Settings(c, &error));
  EXPECT_NE(error.find("even"), std::string::npos) << error;
}

// Each case makes its change on fresh GIF choices and looks for a fragment of the message, so the
// wording around it may change. Where the name does not suit the format, the fragment is the
// corrected path that the message has to offer.
TEST(ExportChoices, RefusesWhatCannotBeExportedWithTheReason) {
  const struct {
    const char* Case;
    std::function<void(ExportChoices&)> Change;
    const char* Reason;  // a part of the message
  } kCases[] = {
      {"no output", [](ExportChoices& c) { c.Output.clear(); }, "where to write"},
      {"relative output", [](ExportChoices& c) { c.Output = "anim.gif"; }, "full path"},
      {"another format's name", [](ExportChoices& c) { c.Output = "/t/anim.mp4"; }, "/t/anim.gif"},
      {"a folder for a GIF", [](ExportChoices& c) { c.Output = "/t/frames/"; }, "/t/frames.gif"},
      {"start not a number", [](ExportChoices& c) { c.Start = "1,5"; }, "start"},
      {"start too late", [](ExportChoices& c) { c.Start = "86401"; }, "start"},
      {"duration not a number", [](ExportChoices& c) { c.ByDuration = true, c.Duration = "two"; }, "duration"},
      {"transparent MP4",
       [](ExportChoices& c) { c.Format = ExportFormat::Mp4, c.Output = "/t/a.mp4", c.Transparent = true; },
       "transparency"},
      {"too many frames for the grid",
       [](ExportChoices& c) {
         // 7 frames against 3 x 2 = 6 cells: one too many.
         c.Format = ExportFormat::SpriteSheet, c.Output = "/t/a.png", c.Frames = 7, c.SheetColumns = 3,
         c.SheetRows = 2;
       },
       "do not fit"},
      {"too many frames", [](ExportChoices& c) { c.ByDuration = true, c.Duration = "86400"; }, "frames"},
  };
  for (const auto& c : kCases) {
    ExportChoices choices = GifChoices();
    c.Change(choices);
    std::string error;
    EXPECT_FALSE(Settings(choices, &error)) << c.Case;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Case << ": " << error;
  }
}

TEST(ExportChoices, TheSettingsFileKeepsEveryChoiceButTheStart) {
  ExportChoices changed;
  changed.Format = ExportFormat::SpriteSheet;
  // Spaces, a dollar sign and a percent sign must come back unchanged, with nothing expanded or
  // escaped on the way.
  changed.Output = "/home/someone/My Exports/fire $HOME 100%.png";
  changed.SizeOfView = false;
  changed.Width = 128;
  changed.Height = 96;
  changed.ByDuration = true;
  changed.Frames = 12;
  changed.Duration = "1.5";
  changed.Start = "3";
  changed.Every = 2;
  changed.Transparent = true;
  changed.Background = {0x10, 0xA0, 0xFF};
  changed.ShowBox = true;
  changed.SheetColumns = 4;
  changed.SheetRows = 3;
  std::map<std::string, std::string> file;
  for (const auto& [key, text] : StoredExportChoices(changed)) file[key] = text;
  EXPECT_EQ(file.count("Start"), 0u);
  // Each colour part takes two upper-case hex digits, red first.
  EXPECT_EQ(file["Background"], "10A0FF");
  // The map is captured by reference, so the same reader serves the contents assigned to it
  // further down. A key that is absent gives nullopt.
  auto reader = [&](const std::string& key) -> std::optional<std::string> {
    const auto it = file.find(key);
    return it == file.end() ? std::nullopt : std::optional(it->second);
  };
  ExportChoices expected = changed;
  // The start is not stored, so restoring yields the start of the defaults passed in, not the "3"
  // set above.
  expected.Start = ExportChoices().Start;
  EXPECT_EQ(RestoreExportChoices(reader, ExportChoices()), expected);

  // Values that cannot be the dialog's keep the defaults.
  file = {{"Format", "avi"},     {"Output", "/a\nb.gif"}, {"SizeOfView", "yes"},   {"Width", "0"},
          {"Height", "4097"},    {"ByDuration", "2"},     {"Frames", "100001"},    {"Duration", "0"},
          {"Every", "-1"},       {"Transparent", ""},     {"Background", "GG0000"}, {"Box", "true"},
          {"SheetColumns", "x"}, {"SheetRows", "99999999999"}};
  // These defaults differ from a plain ExportChoices in output and background, which shows that a
  // rejected value falls back to the choices passed in and not to built-in ones.
  ExportChoices defaults;
  defaults.Output = "/kept.gif";
  defaults.Background = {9, 8, 7};
  EXPECT_EQ(RestoreExportChoices(reader, defaults), defaults);
  // With no keys at all, as before anything was stored, the defaults come back whole.
  file.clear();
  EXPECT_EQ(RestoreExportChoices(reader, defaults), defaults);
}
