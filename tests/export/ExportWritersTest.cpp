// Every output format written from a pattern and read back: frame count,
// size, timing, alpha and pixels; and nothing left behind when an export
// fails or is cancelled.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "export/Exporter.h"
#include "export/PngFramesWriter.h"
#include "export/SpriteSheet.h"
#include "export/SpriteSheetWriter.h"
#include "tests/export/DecodedAnimation.h"
#include "tests/export/PatternSource.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 64, kHeight = 48;

// The common base of the exports here: a small frame keeps them quick, and the default of 6 frames
// is what the test names treat as normal. Sheet tests must add their columns and rows themselves.
ExportSettings Settings(const std::string& output, ExportFormat format, bool transparent, uint32_t frames = 6) {
  ExportSettings s;
  s.Output = output;
  s.Format = format;
  s.Frames = frames;
  s.Width = kWidth;
  s.Height = kHeight;
  s.Every = 2;  // 100 ms a frame, 10 frames per second
  s.Transparent = transparent;
  return s;
}

// Runs an export from a pattern that matches the settings. A test that passes its own source can
// make it fail at a chosen frame or watch its Frame counter from a hook; that source must then
// have the size of the settings. The source's Mode goes along so that RunExport knows which
// backdrop its pixels were drawn on.
ExportResult Export(const ExportSettings& settings, PatternSource* failing = nullptr, ExportHooks hooks = {}) {
  PatternSource own(settings.Width, settings.Height, BackdropFor(settings, false), settings.Background);
  PatternSource& source = failing ? *failing : own;
  return RunExport(settings, source.Mode, source, hooks);
}

// What the pattern's frame should look like in the output: RGBA.
std::vector<uint8_t> Expected(const PatternSource& pattern, uint32_t frame, bool transparent) {
  // A layer is RGBA already. The composed picture is RGB, so it gets an alpha of 255 to be
  // comparable with decoded frames.
  if (transparent) return pattern.Layer(frame);
  const std::vector<uint8_t> rgb = pattern.Composed(frame, pattern.Background);
  std::vector<uint8_t> rgba;
  for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return rgba;
}

// Colour and alpha are judged apart, since a lossy codec may shift colours a little while its
// alpha must stay exact or nearly so.
struct Difference {
  double MeanColour = 0;  // over pixels visible in both (alpha >= 128)
  int MaxAlpha = 0;       // largest alpha difference
};

// Compares two RGBA images of the same size; b must be at least as long as a. Alpha is compared
// for all pixels, colour just where both are visible, because the colour under a mostly
// transparent pixel carries no meaning. The mean is per channel: one visible pixel that is off by
// 3 in red alone gives 3 / 3 = 1. With no visible pixel in common it is 0, so the alpha check has
// to catch that case.
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    d.MaxAlpha = std::max(d.MaxAlpha, std::abs(a[i + 3] - b[i + 3]));
    if (a[i + 3] < 128 || b[i + 3] < 128) continue;
    for (int c = 0; c < 3; ++c) sum += std::abs(a[i + c] - b[i + c]);
    count += 3;
  }
  d.MeanColour = count ? sum / count : 0;
  return d;
}

bool FolderIsEmpty(const fs::path& folder) { return fs::is_empty(folder); }

}  // namespace

struct AnimationCase {
  ExportFormat Format;
  // Serves as the file extension and as the start of the test's name.
  const char* Name;
  bool Transparent;
  double ColourTolerance;  // mean difference per channel, 0..255
  int AlphaTolerance;      // largest alpha difference (1-bit GIF: everything)
  uint32_t Frames = 6;     // 40: a GIF's waiting frames fill more than one block of LargePageBuffers
};

class AnimationFormats : public ::testing::TestWithParam<AnimationCase> {};

// Exports the pattern in one format, decodes the file and compares it frame by frame with the
// pattern drawn again. The count is asserted before the pixels, so a dropped frame is reported as
// such and not as a colour difference.
TEST_P(AnimationFormats, DecodeBackWithTheirFramesSizeTimingAndAlpha) {
  const AnimationCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / (std::string("out.") + c.Name);
  const ExportSettings settings = Settings(path, c.Format, c.Transparent, c.Frames);
  const ExportResult result = Export(settings);
  ASSERT_EQ(result.Status, ExportStatus::Done) << result.Message;
  // The output is the one entry the folder may hold.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 1) << "a temporary is left";

  // WebM names its decoder because FFmpeg's default one for VP9 would lose the alpha. WebP goes
  // through libwebp.
  const DecodedAnimation decoded = c.Format == ExportFormat::WebP ? DecodeWebP(path)
                                   : c.Format == ExportFormat::WebM ? DecodeWithLibav(path, "libvpx-vp9")
                                                                    : DecodeWithLibav(path);
  ASSERT_TRUE(decoded.Ok) << decoded.Error;
  ASSERT_EQ(decoded.Frames.size(), c.Frames);
  EXPECT_EQ(decoded.Width, kWidth);
  EXPECT_EQ(decoded.Height, kHeight);
  // The video formats are checked by their stream's average rate, the others by the duration of
  // their frames. Both follow from Every = 2: 2 * 50 ms is 100 ms, so 10 frames a second.
  if (c.Format == ExportFormat::Mp4 || c.Format == ExportFormat::WebM) {
    EXPECT_DOUBLE_EQ(decoded.FramesPerSecond, 10);
  } else {
    for (double ms : decoded.DurationsMs) EXPECT_DOUBLE_EQ(ms, 100);
  }
  if (c.Format == ExportFormat::WebP) {
    EXPECT_EQ(decoded.LoopCount, 0);
  }
  if (c.Transparent) {
    EXPECT_TRUE(decoded.DecoderHasAlpha);  // and the alpha values are compared below
  }

  // A fresh pattern gives the expected pixels independently of the one that was exported. Its
  // frames count from 1 and the decoded ones from 0, hence i + 1 below.
  PatternSource pattern(kWidth, kHeight, Backdrop::Background);
  for (uint32_t i = 0; i < decoded.Frames.size(); ++i) {
    const Difference d = Compare(decoded.Frames[i], Expected(pattern, i + 1, c.Transparent));
    EXPECT_LE(d.MeanColour, c.ColourTolerance) << "frame " << i + 1;
    EXPECT_LE(d.MaxAlpha, c.AlphaTolerance) << "frame " << i + 1;
  }
}

// The tolerances follow the formats. Opaque APNG is lossless and must match exactly, and its
// transparent form may be off by one step of rounding. GIF has a palette and the other formats
// compress with loss, so their colours may drift. An alpha tolerance of 255 switches that check
// off for the transparent GIF, whose alpha GifTransparency tests instead.
INSTANTIATE_TEST_SUITE_P(
    Export, AnimationFormats,
    ::testing::Values(AnimationCase{ExportFormat::Gif, "gif", false, 4, 0},
                      AnimationCase{ExportFormat::Gif, "gif", false, 4, 0, 40},
                      AnimationCase{ExportFormat::Gif, "gif", true, 6, 255},
                      AnimationCase{ExportFormat::Apng, "apng", false, 0, 0},
                      AnimationCase{ExportFormat::Apng, "apng", true, 0.5, 1},
                      AnimationCase{ExportFormat::WebP, "webp", false, 3, 0},
                      AnimationCase{ExportFormat::WebP, "webp", true, 3, 0},
                      AnimationCase{ExportFormat::Mp4, "mp4", false, 3, 0},
                      AnimationCase{ExportFormat::WebM, "webm", false, 3, 0},
                      AnimationCase{ExportFormat::WebM, "webm", true, 3, 8}),
    [](const auto& info) {
      // GoogleTest needs a unique name for each case, so a frame count other than 6 is appended:
      // gifOpaque and gifOpaque40Frames.
      return std::string(info.param.Name) + (info.param.Transparent ? "Transparent" : "Opaque") +
             (info.param.Frames == 6 ? "" : std::to_string(info.param.Frames) + "Frames");
    });

TEST(GifTransparency, IsOneBitAtHalfAlpha) {
  TempDir dir;
  const ExportSettings settings = Settings(dir / "a.gif", ExportFormat::Gif, true);
  ASSERT_EQ(Export(settings).Status, ExportStatus::Done);
  const DecodedAnimation decoded = DecodeWithLibav(settings.Output);
  PatternSource pattern(kWidth, kHeight, Backdrop::BlackAndWhite);
  for (uint32_t i = 0; i < decoded.Frames.size(); ++i) {
    const std::vector<uint8_t> layer = pattern.Layer(i + 1);
    int wrong = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone.
    for (size_t p = 3; p < layer.size(); p += 4) {
      const uint8_t alpha = decoded.Frames[i][p];
      // An alpha between 0 and 255 is wrong at once. Otherwise the pixel must be opaque from 128
      // up, except that 126 to 130 may fall either way: 131 has to become 255 and 125 has to
      // become 0.
      if (alpha != 0 && alpha != 255) ++wrong;
      else if ((alpha == 255) != (layer[p] >= 128) && std::abs(layer[p] - 128) > 2) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "frame " << i + 1;
  }
}

TEST(PngFrames, MakeTheFolderAndHoldEachFrame) {
  TempDir dir;
  for (bool transparent : {false, true}) {
    // Neither folder exists yet. The transparent one is two levels deep, so the export has to
    // create the parent as well.
    const fs::path folder = dir.Path / (transparent ? "t/deeper/" : "o/");
    const ExportSettings settings = Settings(folder.string(), ExportFormat::PngFrames, transparent, 3);
    ASSERT_EQ(Export(settings).Status, ExportStatus::Done);
    PatternSource pattern(kWidth, kHeight, Backdrop::Background);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory iterator has no defined order. The zero-padded numbers make the sorted names
    // follow the frames.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame0001.png", "frame0002.png", "frame0003.png"}));
    for (uint32_t frame = 1; frame <= 3; ++frame) {
      const DecodedAnimation png = DecodeWithLibav((folder / FrameFileName(frame)).string());
      ASSERT_EQ(png.Frames.size(), 1u);
      // Opaque frames must be stored without an alpha channel, not with one that is full.
      EXPECT_EQ(png.DecoderHasAlpha, transparent);
      const Difference d = Compare(png.Frames[0], Expected(pattern, frame, transparent));
      EXPECT_LE(d.MeanColour, transparent ? 0.5 : 0);  // unmixing rounds
      EXPECT_LE(d.MaxAlpha, transparent ? 1 : 0);
    }
  }
}

// Exports the same four frames twice, as a sheet and as a folder of PNG files. Both are lossless
// and come from the same pattern, so cells can be compared with the files byte for byte, without a
// tolerance.
TEST(SpriteSheet, CellsHoldTheFramesAndTheJsonNamesThem) {
  TempDir dir;
  ExportSettings settings = Settings(dir / "fx.png", ExportFormat::SpriteSheet, true, 4);
  settings.SheetColumns = 3;
  settings.SheetRows = 2;
  ASSERT_EQ(Export(settings).Status, ExportStatus::Done);
  ExportSettings folderSettings = Settings(dir / "frames/", ExportFormat::PngFrames, true, 4);
  ASSERT_EQ(Export(folderSettings).Status, ExportStatus::Done);

  const DecodedAnimation sheet = DecodeWithLibav(settings.Output);
  ASSERT_EQ(sheet.Frames.size(), 1u);
  ASSERT_EQ(sheet.Width, 3 * kWidth);
  ASSERT_EQ(sheet.Height, 2 * kHeight);

  const nlohmann::json json = nlohmann::json::parse(ReadFileBytes(dir / "fx.json"));
  EXPECT_EQ(json["image"], "fx.png");
  EXPECT_EQ(json["frame_width"], kWidth);
  EXPECT_EQ(json["frame_height"], kHeight);
  EXPECT_EQ(json["columns"], 3);
  EXPECT_EQ(json["rows"], 2);
  EXPECT_EQ(json["frame_count"], 4);
  EXPECT_EQ(json["frame_duration_ms"], 100);
  ASSERT_EQ(json["frames"].size(), 4u);

  // Each cell equals the folder's frame; cells 5 and 6 are transparent.
  for (uint32_t cell = 0; cell < 6; ++cell) {
    // Cells fill row by row from the top left. Cell index 4 is column 1 of row 1, so it starts at
    // x 64, y 48.
    const int x0 = static_cast<int>(cell % 3) * kWidth, y0 = static_cast<int>(cell / 3) * kHeight;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      // Steps over whole sheet rows, not cell rows: for index 4 the first row starts at (48 * 192
      // + 64) * 4 = byte 37120.
      const auto row = sheet.Frames[0].begin() + ((static_cast<ptrdiff_t>(y0 + y) * sheet.Width + x0) * 4);
      pixels.insert(pixels.end(), row, row + kWidth * 4);
    }
    if (cell < 4) {
      const auto& rect = json["frames"][cell];
      EXPECT_EQ(rect["x"], x0);
      EXPECT_EQ(rect["y"], y0);
      EXPECT_EQ(rect["w"], kWidth);
      EXPECT_EQ(rect["h"], kHeight);
      const DecodedAnimation frame = DecodeWithLibav(dir / ("frames/" + FrameFileName(cell + 1)));
      EXPECT_EQ(pixels, frame.Frames.at(0)) << "cell " << cell;
    } else {
      // Unused cells must be zero in colour as well as in alpha.
      EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0)) << "cell " << cell;
    }
  }
}

TEST(SpriteSheet, JsonTextHasTheKeysInOrder) {
  const SheetLayout layout{16, 8, 2, 2};
  // Compares the exact text, since parsing it would not notice a changed key order, indentation or
  // final newline. Three frames in four cells give three entries, and the third wraps to x 0, y 8.
  EXPECT_EQ(SheetJson(layout, 3, 150, "a.png"),
            "{\n"
            "  \"image\": \"a.png\",\n  \"frame_width\": 16,\n  \"frame_height\": 8,\n  \"columns\": 2,\n"
            "  \"rows\": 2,\n  \"frame_count\": 3,\n  \"frame_duration_ms\": 150,\n  \"frames\": [\n"
            "    {\n      \"x\": 0,\n      \"y\": 0,\n      \"w\": 16,\n      \"h\": 8\n    },\n"
            "    {\n      \"x\": 16,\n      \"y\": 0,\n      \"w\": 16,\n      \"h\": 8\n    },\n"
            "    {\n      \"x\": 0,\n      \"y\": 8,\n      \"w\": 16,\n      \"h\": 8\n    }\n"
            "  ]\n}\n");
  // The last extension alone is replaced, so a dot earlier in the name survives.
  EXPECT_EQ(SheetJsonPath("/x/fire.sheet.png"), "/x/fire.sheet.json");
}

// Lays an exported transparent frame over two backgrounds and expects what drawing the pattern
// directly on them gives. This shows that the file's colours are not multiplied by alpha and hold
// no trace of the backdrops they were drawn on.
TEST(TransparentFrames, ComposedOverAnyBackgroundGiveTheRenderOnIt) {
  TempDir dir;
  const ExportSettings settings = Settings(dir / "t/", ExportFormat::PngFrames, true, 2);
  ASSERT_EQ(Export(settings).Status, ExportStatus::Done);
  PatternSource pattern(kWidth, kHeight, Backdrop::Background);
  for (const uint8_t background : {uint8_t{30}, uint8_t{200}}) {
    const uint8_t backdrop[3] = {background, static_cast<uint8_t>(255 - background), 128};
    const DecodedAnimation png = DecodeWithLibav(dir / "t/frame0002.png");
    const std::vector<uint8_t> render = pattern.Composed(2, backdrop);
    int worst = 0;
    for (size_t i = 0; i < render.size() / 3; ++i) {
      const uint8_t* p = &png.Frames[0][4 * i];
      for (int c = 0; c < 3; ++c) {
        // The usual blend for straight alpha: a colour of 200 with alpha 128 over 30 gives 200 *
        // 0.502 + 30 * 0.498, about 115.
        const double over = p[c] * (p[3] / 255.0) + backdrop[c] * (1 - p[3] / 255.0);
        worst = std::max(worst, static_cast<int>(std::lround(std::abs(over - render[3 * i + c]))));
      }
    }
    // Leaves room for the rounding of colour and alpha to 8 bits, which the blend carries along.
    EXPECT_LE(worst, 4);
  }
}

// --- failures and cancels leave nothing behind ---

TEST(ExportFailures, LeaveNothingBehind) {
  const ExportFormat kFormats[] = {ExportFormat::PngFrames, ExportFormat::SpriteSheet, ExportFormat::Gif,
                                   ExportFormat::Apng,      ExportFormat::WebP,        ExportFormat::Mp4,
                                   ExportFormat::WebM};
  for (const ExportFormat format : kFormats) {
    for (const bool cancel : {false, true}) {
      TempDir dir;
      // The frames folder is two new levels deep, and both must be gone again after the export.
      // The last five formats share one file name, as the settings name the format directly.
      const std::string output = format == ExportFormat::PngFrames     ? dir / "made/frames/"
                                 : format == ExportFormat::SpriteSheet ? dir / "sheet.png"
                                                                       : dir / "out.anim";
      ExportSettings settings = Settings(output, format, false, 5);
      // Nine cells are enough for the five frames, so the sheet is not refused for its grid before
      // the failure under test.
      settings.SheetColumns = settings.SheetRows = 3;
      PatternSource source(kWidth, kHeight, Backdrop::Background);
      ExportHooks hooks;
      if (cancel) hooks.Cancelled = [&] { return source.Frame == 5; };  // after the last frame, before the end
      else source.FailAt = 3;
      const ExportResult result = Export(settings, &source, hooks);
      EXPECT_EQ(result.Status, cancel ? ExportStatus::Cancelled : ExportStatus::Failed) << ExportFormatName(format);
      EXPECT_TRUE(FolderIsEmpty(dir.Path)) << ExportFormatName(format) << (cancel ? " cancelled" : " failed");
    }
  }
}

TEST(ExportFailures, AGifCancelledWhileItIsCompletedLeavesNothing) {
  TempDir dir;
  PatternSource source(kWidth, kHeight, Backdrop::Background);
  // The counter goes up only once frame 5 is reached, because && skips it before that. The first
  // such ask gives 1 > 1 and lets the export go on; the second gives 2 > 1 and cancels.
  int asksAfterTheLastFrame = 0;
  ExportHooks hooks;
  // The first ask after the last frame comes before the GIF is completed;
  // the next ones while its frames are mapped to the palette.
  hooks.Cancelled = [&] { return source.Frame == 5 && ++asksAfterTheLastFrame > 1; };
  const ExportResult result = Export(Settings(dir / "out.gif", ExportFormat::Gif, false, 5), &source, hooks);
  EXPECT_EQ(result.Status, ExportStatus::Cancelled) << result.Message;
  EXPECT_TRUE(FolderIsEmpty(dir.Path));
}

TEST(ExportFailures, KeepThePreviousFileAndReportWhyTheOutputCannotBeWritten) {
  TempDir dir;
  WriteFileBytes(dir / "old.gif", "previous");
  PatternSource failing(kWidth, kHeight, Backdrop::Background);
  failing.FailAt = 2;
  // The old file must survive a failure partway, so the new one may not be written over it before
  // it is complete.
  EXPECT_EQ(Export(Settings(dir / "old.gif", ExportFormat::Gif, false), &failing).Status, ExportStatus::Failed);
  EXPECT_EQ(ReadFileBytes(dir / "old.gif"), "previous");

  // A plain file stands where the outputs below need a folder, so neither a single file nor a
  // folder of frames can be created there.
  WriteFileBytes(dir / "file", "");
  for (const std::string& output : {dir / "file/a.gif", dir / "file/frames/"}) {
    const ExportResult result =
        Export(Settings(output, output.back() == '/' ? ExportFormat::PngFrames : ExportFormat::Gif, false));
    EXPECT_EQ(result.Status, ExportStatus::Failed) << output;
    // The message has to name the path that stood in the way.
    EXPECT_NE(result.Message.find("file"), std::string::npos) << result.Message;
  }
  // Just old.gif and file are left, so the three failed exports added nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 2);
}

TEST(ExportProgress, CountsEveryFrameAndEstimatesTheRest) {
  TempDir dir;
  std::vector<ExportProgress> seen;
  ExportHooks hooks;
  hooks.Progress = [&](const ExportProgress& p) { seen.push_back(p); };
  ASSERT_EQ(Export(Settings(dir / "a.apng", ExportFormat::Apng, false, 4), nullptr, hooks).Status,
            ExportStatus::Done);
  // One report per frame, in order, with the count already including the frame just done. At the
  // last one no time remains, so the estimate must be exactly 0.
  ASSERT_EQ(seen.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].FramesDone, i + 1);
    EXPECT_EQ(seen[i].FramesTotal, 4u);
  }
  EXPECT_EQ(seen.back().SecondsLeft, 0);
}
