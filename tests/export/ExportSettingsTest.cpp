/*
 * Checks the export rules that need no rendering: the format chosen from a path, settings that are
 * refused together, start times and frame numbers counted in periods, and the suggested sheet
 * grid. Mostly tables of cases feed one function at a time, and a refusal shows as an empty
 * optional or a non-empty message. The expected times rest on 20 periods a second, 50 ms each.
 */
#include <gtest/gtest.h>

#include "export/ExportSettings.h"
#include "export/Moments.h"
#include "export/SpriteSheet.h"
#include "tests/support/TempDir.h"

TEST(ExportFormatForPath, ChoosesTheFormatFromTheOutputOrRefuses) {
  TempDir dir;
  const struct {
    std::string Output;
    bool Sheet;
    std::optional<ExportFormat> Expected;
  } kCases[] = {
      {dir / "frames/", false, ExportFormat::PngFrames},
      {dir.Path.string(), false, ExportFormat::PngFrames},  // an existing folder, no slash
      {dir / "sheet.png", true, ExportFormat::SpriteSheet},
      {dir / "sheet.PNG", true, ExportFormat::SpriteSheet},
      {dir / "a.gif", false, ExportFormat::Gif},
      {dir / "a.apng", false, ExportFormat::Apng},
      {dir / "a.webp", false, ExportFormat::WebP},
      {dir / "a.mp4", false, ExportFormat::Mp4},
      {dir / "a.WebM", false, ExportFormat::WebM},
      {dir / "a.png", false, std::nullopt},   // a sheet needs its grid
      {dir / "a.gif", true, std::nullopt},    // a grid needs .png
      {dir / "frames/", true, std::nullopt},
      {dir / "a.avi", false, std::nullopt},
      {dir / "noextension", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_EQ(ExportFormatForPath(c.Output, c.Sheet, &error), c.Expected) << c.Output << " sheet " << c.Sheet;
    // A refusal has to explain itself, and a success must leave the message empty.
    EXPECT_EQ(error.empty(), c.Expected.has_value()) << c.Output << ": " << error;
  }
}

TEST(CheckExportSettings, RefusesWhatDoesNotGoTogether) {
  // Starts from default settings as a GIF and applies one change, so a refusal comes from that
  // change. The first expectation below proves that the base itself is accepted.
  auto with = [](auto change) {
    ExportSettings s;
    s.Format = ExportFormat::Gif;
    change(s);
    return CheckExportSettings(s);
  };
  EXPECT_EQ(with([](ExportSettings&) {}), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Frames = 0; }), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Frames = 100001; }), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Width = 4097; }), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Every = 0; }), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Format = ExportFormat::Mp4, s.Transparent = true; }), "");
  EXPECT_NE(with([](ExportSettings& s) { s.Format = ExportFormat::Mp4, s.Width = 401; }), "");
  EXPECT_EQ(with([](ExportSettings& s) { s.Format = ExportFormat::WebM, s.Transparent = true; }), "");
  // At 3 bytes a pixel a frame takes 921600 bytes: 1165 of them make 1073664000, below the
  // 1073741824 of 1 GiB, and 1166 pass it. WebM is accepted with 100000 frames below, so this
  // limit does not hold for it.
  EXPECT_EQ(with([](ExportSettings& s) { s.Frames = 1165; }), "");  // 640x480: just under 1 GiB waits
  EXPECT_NE(with([](ExportSettings& s) { s.Frames = 1166; }), "");
  EXPECT_EQ(with([](ExportSettings& s) { s.Format = ExportFormat::WebM, s.Frames = 100000; }), "");
  auto sheet = [&](uint32_t frames, uint32_t columns, uint32_t rows) {
    return with([&](ExportSettings& s) {
      s.Format = ExportFormat::SpriteSheet, s.Frames = frames, s.SheetColumns = columns, s.SheetRows = rows;
    });
  };
  EXPECT_EQ(sheet(6, 3, 2), "");
  EXPECT_EQ(sheet(5, 3, 2), "");
  EXPECT_EQ(sheet(7, 3, 2), "7 frames do not fit in a 3x2 sheet (6 cells)");
  EXPECT_NE(sheet(1, 0, 2), "");
  EXPECT_NE(sheet(1, 26, 1), "");  // 26 x 640 pixels is wider than 16384
}

// A partial period rounds down: 0.0999999 s is 1.999998 periods, so 1. Yet 0.7 must give 14
// although its nearest double lies slightly below 0.7. The upper end is 86400 s, or 1728000
// periods; 86400.01 is refused even though it would round down to the same count.
TEST(Moments, StartSecondsBecomeWholePeriodsExactly) {
  const struct {
    const char* Text;
    std::optional<uint32_t> Periods;
  } kCases[] = {
      {"0", 0u},     {"1", 20u},       {"0.05", 1u},   {"0.049", 0u},  {"0.7", 14u},  {"1.1", 22u},
      {".5", 10u},   {"2.", 40u},      {"0.0999999", 1u}, {"86400", 1728000u}, {"86400.01", std::nullopt},
      {"", std::nullopt}, {".", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
      {"1,5", std::nullopt}, {" 1", std::nullopt}, {"9999999999", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(StartPeriodsFromText(c.Text), c.Periods) << c.Text;
}

TEST(Moments, FrameKIsAfterStartPlusKTimesEveryPeriods) {
  EXPECT_EQ(PeriodsAtFrame(0, 1, 1), 1u);  // the render command's frame 1
  EXPECT_EQ(PeriodsAtFrame(0, 1, 40), 40u);
  EXPECT_EQ(PeriodsAtFrame(30, 3, 2), 36u);
  // The first frame also covers the start, 30 + 3 = 33. The second adds just the step, which
  // reaches the 36 of PeriodsAtFrame above.
  EXPECT_EQ(PeriodsBeforeFrame(30, 3, 1), 33u);
  EXPECT_EQ(PeriodsBeforeFrame(30, 3, 2), 3u);
  EXPECT_EQ(PeriodsAtFrame(1728000, 10000, 100000), 1728000u + 1000000000ull);
  // The rate is 20 over the step in lowest terms: 20/3 stays, 20/4 becomes 5/1.
  const FrameRate three = FrameRateOf(3), four = FrameRateOf(4);
  EXPECT_EQ(three.Numerator, 20);
  EXPECT_EQ(three.Denominator, 3);
  EXPECT_EQ(four.Numerator, 5);
  EXPECT_EQ(four.Denominator, 1);
  EXPECT_EQ(FrameMilliseconds(3), 150u);
}

TEST(SuggestSheetGrid, NearSquareGridsThatHoldEveryFrame) {
  // Columns are the square root rounded up, and rows are what the frames then need: 40 gives 7
  // columns, and 40 / 7 rounds up to 6 rows. Zero frames still get one cell.
  const struct {
    uint32_t Frames, Columns, Rows;
  } kCases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {4, 2, 2}, {5, 3, 2}, {10, 4, 3}, {12, 4, 3}, {40, 7, 6}, {100000, 317, 316}};
  for (const auto& c : kCases) {
    const SheetGrid grid = SuggestSheetGrid(c.Frames);
    EXPECT_EQ(grid.Columns, c.Columns) << c.Frames;
    EXPECT_EQ(grid.Rows, c.Rows) << c.Frames;
  }
  for (uint32_t frames = 1; frames <= 3000; ++frames) {
    const SheetGrid grid = SuggestSheetGrid(frames);
    ASSERT_GE(uint64_t{grid.Columns} * grid.Rows, frames);
    ASSERT_LT(uint64_t{grid.Columns} * (grid.Rows - 1), frames) << "a whole row left empty";
    ASSERT_TRUE(grid.Columns == grid.Rows || grid.Columns == grid.Rows + 1) << frames;
  }
}
