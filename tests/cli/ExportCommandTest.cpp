// vornidax-cli export end to end: the moments against render's frames,
// transparency against renders on other backgrounds, the formats' rules,
// exit statuses, and nothing left behind by a failure or an interruption.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/cli/CliRunner.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kExamples = VORNIDAX_EXAMPLES_DIR;
const std::string kSize = "96x72";

std::string Frame(const std::string& folder, int k) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame%04d.png", k);
  return folder + name;
}

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(ExportCommand, FramesAreRenderFramesAtStartPlusKTimesEvery) {
  TempDir dir;
  const std::string effect = kExamples + "/fountain.vpe";
  ASSERT_EQ(RunCli({"render", effect, "--out", dir / "render", "--frames", "11", "--size", kSize, "--no-box",
                    "--orbit", "15,-20"})
                .exitCode,
            0);
  // --start 0.25 is 5 periods, --every 3: frames at periods 8 and 11.
  CliResult result = RunCli({"export", effect, dir / "export/", "--frames", "2", "--size", kSize, "--start", "0.25",
                             "--every", "3", "--orbit", "15,-20"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(EntryCount(dir.Path / "export"), 2u);
  EXPECT_EQ(ReadFileBytes(Frame(dir / "export", 1)), ReadFileBytes(Frame(dir / "render", 8)));
  EXPECT_EQ(ReadFileBytes(Frame(dir / "export", 2)), ReadFileBytes(Frame(dir / "render", 11)));

  // The defaults with the box: render's frames 1, 2, 3, byte for byte.
  ASSERT_EQ(RunCli({"render", effect, "--out", dir / "boxed", "--frames", "3", "--size", kSize}).exitCode, 0);
  result = RunCli({"export", effect, dir / "defaults/", "--frames", "3", "--size", kSize, "--box"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ReadFileBytes(Frame(dir / "defaults", k)), ReadFileBytes(Frame(dir / "boxed", k)));
}

// Transparent-blend effects: the transparent frame composed with "over" on a
// background gives the render on that background within 4/255. Additive
// effects: on black exactly; on another background lighter or equal, never
// the added light (see docs/export.md).
TEST(ExportCommand, TransparentFramesComposeToTheRendersOnOtherBackgrounds) {
  const struct {
    const char* Effect;
    bool Additive;
  } kEffects[] = {{"smoke.vpe", false}, {"snow.vpe", false}, {"fountain.vpe", true}};
  for (const auto& e : kEffects) {
    TempDir dir;
    const std::string effect = kExamples + "/" + e.Effect;
    const CliResult result =
        RunCli({"export", effect, dir / "t/", "--frames", "1", "--start", "2", "--size", kSize, "--transparent", "--box"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    int width = 0, height = 0;
    const std::vector<uint8_t> frame = ReadPngRgba(Frame(dir / "t", 1), width, height);
    ASSERT_EQ(frame.size(), 96u * 72 * 4);
    for (const char* background : {"000000", "203A60", "E0C080"}) {
      ASSERT_EQ(RunCli({"render", effect, "--out", dir / background, "--frames", "41", "--size", kSize,
                        "--background", background})
                    .exitCode,
                0);
      const std::vector<uint8_t> render = ReadPngRgba(Frame(dir / background, 41), width, height);
      const long value = std::strtol(background, nullptr, 16);
      const int bg[3] = {int(value >> 16), int(value >> 8 & 255), int(value & 255)};
      int worst = 0;
      for (size_t i = 0; i < render.size(); i += 4) {
        const double alpha = frame[i + 3] / 255.0;
        for (int c = 0; c < 3; ++c) {
          const double over = frame[i + c] * alpha + bg[c] * (1 - alpha);
          const int difference = static_cast<int>(std::lround(over)) - render[i + c];
          if (e.Additive && bg[c] != 0) EXPECT_LE(difference, 0) << e.Effect;  // never more than the added light
          else worst = std::max(worst, std::abs(difference));
        }
      }
      EXPECT_LE(worst, e.Additive ? 1 : 4) << e.Effect << " on " << background;
    }
  }
}

TEST(ExportCommand, RefusesWhatDoesNotGoTogetherWithStatus2) {
  TempDir dir;
  const std::string effect = kExamples + "/fire.vpe";
  WriteFileBytes(dir / "bad.vpe", "not an effect\r\n");
  const std::vector<std::vector<std::string>> kCases = {
      {effect, dir / "a.avi"},
      {effect, dir / "a.png"},  // a sheet needs --sheet
      {effect, dir / "a.gif", "--sheet", "2x2"},
      {effect, dir / "a.mp4", "--transparent"},
      {effect, dir / "a.mp4", "--size", "101x100"},
      {effect, dir / "a.gif", "--transparent", "--background", "000000"},
      {effect, dir / "a.png", "--sheet", "2x2", "--frames", "5"},
      {effect, dir / "a.gif", "--start", "-1"},
      {effect, dir / "a.gif", "--start", "1e2"},
      {effect, dir / "a.gif", "--every", "0"},
      {effect, dir / "a.gif", "--frames", "0"},
      {effect, dir / "a.gif", "--size", "5000x10"},
      {effect, dir / "a.gif", "--frames", "2000"},  // 1.8 GB of frames would wait for the palette
      {effect, dir / "a.gif", "--fast"},
      {effect},
      {dir / "missing.vpe", dir / "a.gif"},
      {dir / "bad.vpe", dir / "a.gif"},
  };
  for (const auto& args : kCases) {
    std::vector<std::string> all = {"export"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult result = RunCli(all);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(result.exitCode, 2) << line << result.err;
    EXPECT_NE(result.err.find("vornidax-cli export:"), std::string::npos) << line << result.err;
  }
  EXPECT_EQ(EntryCount(dir.Path), 1u) << "only bad.vpe";
  EXPECT_NE(RunCli({"export", effect, dir / "a.mp4", "--transparent"}).err.find("MP4"), std::string::npos);
}

TEST(ExportCommand, FailuresAndInterruptionsLeaveNothingAndExit1) {
  TempDir dir;
  const std::string effect = kExamples + "/fountain.vpe";
  WriteFileBytes(dir / "file", "");
  // An output below a file cannot be written.
  for (const std::vector<std::string>& out : {std::vector<std::string>{dir / "file/a.gif"}, {dir / "file/frames/"},
                                              {dir / "file/a.png", "--sheet", "2x1"}}) {
    std::vector<std::string> args = {"export", effect, "--size", kSize, "--frames", "2"};
    args.insert(args.end(), out.begin(), out.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 1) << out[0] << result.err;
    EXPECT_NE(result.err.find("file"), std::string::npos) << result.err;
  }
  // No GL: the EGL vendor library is hidden.
  setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json", 1);
  setenv("__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent", 1);
  const CliResult noGl = RunCli({"export", effect, dir / "a.gif", "--size", kSize});
  unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  unsetenv("__EGL_VENDOR_LIBRARY_DIRS");
  EXPECT_EQ(noGl.exitCode, 1);
  EXPECT_NE(noGl.err.find("cannot create an offscreen OpenGL context"), std::string::npos) << noGl.err;

  // Interrupted once the export has begun writing, between frames or while
  // the effect runs to a late start: exit 1, nothing left, not even the
  // folder it made.
  const std::vector<std::vector<std::string>> kInterrupted = {
      {dir / "made/frames/"}, {dir / "long.webm"}, {dir / "late.gif", "--start", "86400"}};
  for (const auto& extra : kInterrupted) {
    const std::string& out = extra[0];
    const size_t before = EntryCount(dir.Path);
    std::vector<std::string> args = {"export", effect, "--size", kSize, "--frames", "100000"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (extra.size() > 1) args[5] = "1000";  // a GIF of 1000 frames stays within its memory bound
    const auto started = std::chrono::steady_clock::now();
    const CliResult result = RunCli(args, 0, [&](pid_t pid) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline &&
             (out.back() == '/' ? !fs::exists(out) : EntryCount(dir.Path) == before)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(pid, SIGINT);
    });
    EXPECT_EQ(result.exitCode, 1) << out << result.err;
    EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
    EXPECT_EQ(EntryCount(dir.Path), before) << out;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << out;
  }
  EXPECT_EQ(EntryCount(dir.Path), 1u) << "only the file";
}

TEST(ExportCommand, GifLoopsAtTheFrameRateOfEvery) {
  TempDir dir;
  const CliResult result = RunCli({"export", kExamples + "/fire.vpe", dir / "fire.gif", "--size", "64x48", "--frames",
                                   "3", "--every", "2"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string gif = ReadFileBytes(dir / "fire.gif");
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  // The looping extension with a count of 0 (forever), and each frame's
  // graphic control extension with a delay of 10 hundredths.
  EXPECT_NE(gif.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 15)), std::string::npos);
  size_t delays = 0;
  for (size_t at = gif.find("\x21\xF9\x04"); at != std::string::npos; at = gif.find("\x21\xF9\x04", at + 1)) {
    EXPECT_EQ(static_cast<uint8_t>(gif[at + 4]), 10);
    EXPECT_EQ(gif[at + 5], 0);
    ++delays;
  }
  EXPECT_EQ(delays, 3u);
}
