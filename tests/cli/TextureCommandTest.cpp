// vornidax-cli texture: sizes, reasons, and the PNG the right way up.

#include <gtest/gtest.h>

#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kImages = std::string(VORNIDAX_TEST_DATA) + "/images/";

// The source image is stored bottom row first, so a writer that copied rows in file order would
// turn the picture upside down and fail both pixel checks.
TEST(TextureCommand, PrintsTheSizeAndWritesThePictureTopRowFirst) {
  TempDir dir;
  const CliResult result = RunCli({"texture", kImages + "netpbm_raw32_bottom_left_4x3.tga", "--png", dir / "t.png"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Width: 4\nHeight: 3\nBytesPerPixel: 4\n");
  int width = 0, height = 0;
  const auto pixels = ReadPngRgba(dir / "t.png", width, height);
  ASSERT_EQ(pixels.size(), 4u * 3 * 4);
  // The pattern's top row is opaque red; its bottom-left pixel is (17, 34, 51) with alpha 1.
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  // Rows are 4 pixels of 4 bytes, so the third and last row starts at byte 2 * 16 = 32. The alpha
  // of 1 also shows that nearly transparent pixels keep their colour.
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 32, pixels.begin() + 36), (std::vector<uint8_t>{17, 34, 51, 1}));
}

// An image that cannot be read and a wrong command line both give 2; an image that loads but whose
// PNG cannot be written gives 1.
TEST(TextureCommand, SaysWhyAnImageDidNotLoad) {
  TempDir dir;
  WriteFileBytes(dir / "text.bmp", "not a bitmap");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"texture", dir / "text.bmp"}, 2, "not a BMP file"},
      {{"texture", dir / "missing.tga"}, 2, "no readable file"},
      {{"texture", kImages + "pattern_rgb_5x3.ppm"}, 2, "not a binary PPM"},
      {{"texture", kImages + "im_5x3.ppm", "--png", dir / "missing/x.png"}, 1, "cannot write"},
      {{"texture"}, 2, "usage"},
      {{"texture", "a.bmp", "b.bmp"}, 2, "usage"},
      {{"texture", "a.bmp", "--png"}, 2, "usage"},
      {{"texture", "a.bmp", "--size"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    // Names the failing case by its last argument.
    SCOPED_TRACE(c.args.back());
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
