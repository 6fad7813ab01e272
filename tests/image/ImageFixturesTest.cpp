// Images written by other encoders (ImageMagick, netpbm; see
// tests/data/images/make_fixtures.sh) must load pixel for pixel as the
// pattern they were made from, in the row order the file stores. PNG's every
// colour type becomes 8-bit RGB(A): grey repeated in R, G and B.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "image/GLTexture.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kImages = std::string(VORNIDAX_TEST_DATA) + "/images/";

// A plain (text) PPM or PGM: the pixels, top row first.
struct Pattern {
  int Width = 0, Height = 0, Channels = 0;
  std::vector<int> Samples;
  int At(int row, int column, int channel) const { return Samples[(row * Width + column) * Channels + channel]; }
};

Pattern ReadPattern(const std::string& name) {
  std::ifstream in(kImages + name);
  std::string magic;
  int maximum = 0;
  Pattern p;
  in >> magic >> p.Width >> p.Height >> maximum;
  p.Channels = magic == "P3" ? 3 : 1;
  for (int v; in >> v;) p.Samples.push_back(v);
  EXPECT_EQ(p.Samples.size(), size_t(p.Width * p.Height * p.Channels)) << name;
  return p;
}

// An RGBA pattern: colours (RGB or grey) from one file, alpha from the other.
Pattern ReadRgbaPattern(const std::string& colourFile, const std::string& alphaFile) {
  const Pattern colour = ReadPattern(colourFile);
  const Pattern alpha = ReadPattern(alphaFile);
  Pattern p{colour.Width, colour.Height, 4, {}};
  for (int i = 0; i < p.Width * p.Height; ++i) {
    for (int c = 0; c < 3; ++c) p.Samples.push_back(colour.Samples[i * colour.Channels + c % colour.Channels]);
    p.Samples.push_back(alpha.Samples[i]);
  }
  return p;
}

// What a texture of the named pattern holds: "rgba", "rgba_palette" and
// "grey_alpha" are made of two files; a grey pattern gives R = G = B.
Pattern ExpectedPixels(const std::string& name) {
  if (name == "rgba") return ReadRgbaPattern("pattern_rgba_4x3_colour.ppm", "pattern_rgba_4x3_alpha.pgm");
  if (name == "rgba_palette")
    return ReadRgbaPattern("pattern_rgba_palette_4x2_colour.ppm", "pattern_rgba_palette_4x2_alpha.pgm");
  if (name == "grey_alpha") return ReadRgbaPattern("pattern_rgba_4x3_alpha.pgm", "pattern_rgba_4x3_alpha.pgm");
  const Pattern p = ReadPattern(name);
  if (p.Channels == 3) return p;
  Pattern rgb{p.Width, p.Height, 3, {}};
  for (int v : p.Samples) rgb.Samples.insert(rgb.Samples.end(), {v, v, v});
  return rgb;
}

// What kind of file the encoder made, read from its header, so that a
// regenerated fixture cannot silently change kind.
std::string Describe(const std::string& bytes) {
  const auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const auto u32 = [&](size_t i) { return u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | uint32_t(u8(i + 3)) << 24; };
  if (bytes.compare(0, 2, "BM") == 0) {
    const uint32_t header = u32(14);
    const bool topDown = header != 12 && static_cast<int32_t>(u32(22)) < 0;
    return "BMP " + std::to_string(header) + (topDown ? " top-down" : " bottom-up");
  }
  if (bytes.compare(0, 2, "P6") == 0) return "PPM";
  if (bytes.compare(1, 3, "PNG") == 0) {
    const bool transparentColour = bytes.find("tRNS") != std::string::npos;
    return "PNG type " + std::to_string(u8(25)) + " " + std::to_string(u8(24)) + "-bit" +
           (u8(28) ? " interlaced" : "") + (transparentColour ? " tRNS" : "");
  }
  return "TGA type " + std::to_string(u8(2)) + " " + std::to_string(u8(16)) + "-bit" +
         (u8(17) & 0x20 ? " top-left" : " bottom-left");
}

enum class Rows { BottomFirst, TopFirst };

struct Fixture {
  const char* file;
  const char* kind;
  const char* pattern;
  Rows rows;  // how the texture's rows relate to the picture
};

TEST(EncoderFixtures, LoadPixelForPixel) {
  const Fixture fixtures[] = {
      {"im_info_5x3.bmp", "BMP 40 bottom-up", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_v5_5x3.bmp", "BMP 124 bottom-up", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_core_5x3.bmp", "BMP 12 bottom-up", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_info_7x2.bmp", "BMP 40 bottom-up", "pattern_rgb_7x2.ppm", Rows::BottomFirst},
      {"netpbm_info_5x3.bmp", "BMP 40 bottom-up", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"netpbm_core_7x2.bmp", "BMP 12 bottom-up", "pattern_rgb_7x2.ppm", Rows::BottomFirst},
      // Rows in file order: a top-down bitmap comes out upside down.
      {"im_info_top_down_5x3.bmp", "BMP 40 top-down", "pattern_rgb_5x3.ppm", Rows::TopFirst},
      {"im_5x3.ppm", "PPM", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"netpbm_7x2.ppm", "PPM", "pattern_rgb_7x2.ppm", Rows::BottomFirst},
      {"netpbm_raw24_bottom_left_5x3.tga", "TGA type 2 24-bit bottom-left", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"netpbm_rle24_bottom_left_5x3.tga", "TGA type 10 24-bit bottom-left", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"netpbm_raw32_bottom_left_4x3.tga", "TGA type 2 32-bit bottom-left", "rgba", Rows::BottomFirst},
      {"netpbm_rle32_bottom_left_4x3.tga", "TGA type 10 32-bit bottom-left", "rgba", Rows::BottomFirst},
      // The origin bits are not applied: a top-left TGA comes out upside down.
      {"im_raw24_top_left_5x3.tga", "TGA type 2 24-bit top-left", "pattern_rgb_5x3.ppm", Rows::TopFirst},
      {"im_rle24_top_left_7x2.tga", "TGA type 10 24-bit top-left", "pattern_rgb_7x2.ppm", Rows::TopFirst},
      {"im_raw32_top_left_4x3.tga", "TGA type 2 32-bit top-left", "rgba", Rows::TopFirst},
      {"im_rle32_top_left_4x3.tga", "TGA type 10 32-bit top-left", "rgba", Rows::TopFirst},
      // PNG: the file's top row goes last.
      {"im_rgb_5x3.png", "PNG type 2 8-bit", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_rgba_4x3.png", "PNG type 6 8-bit", "rgba", Rows::BottomFirst},
      {"im_grey_9x9.png", "PNG type 0 8-bit", "pattern_grey_9x9.pgm", Rows::BottomFirst},
      {"im_grey_2bit_7x2.png", "PNG type 0 2-bit", "pattern_grey_4_levels_7x2.pgm", Rows::BottomFirst},
      {"im_grey_alpha_4x3.png", "PNG type 4 8-bit", "grey_alpha", Rows::BottomFirst},
      {"im_palette_5x3.png", "PNG type 3 8-bit", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_palette_alpha_4x2.png", "PNG type 3 4-bit tRNS", "rgba_palette", Rows::BottomFirst},
      {"im_rgb16_5x3.png", "PNG type 2 16-bit", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_rgba16_4x3.png", "PNG type 6 16-bit", "rgba", Rows::BottomFirst},
      {"im_interlaced_rgb_5x3.png", "PNG type 2 8-bit interlaced", "pattern_rgb_5x3.ppm", Rows::BottomFirst},
      {"im_interlaced_grey_9x9.png", "PNG type 0 8-bit interlaced", "pattern_grey_9x9.pgm", Rows::BottomFirst},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.file);
    EXPECT_EQ(Describe(ReadFileBytes(kImages + f.file)), f.kind);
    const Pattern p = ExpectedPixels(f.pattern);
    GLTexture texture;
    ASSERT_TRUE(texture.Load(kImages + f.file)) << texture.LastError;
    ASSERT_EQ(texture.Width, p.Width);
    ASSERT_EQ(texture.Height, p.Height);
    ASSERT_EQ(texture.BytesPerPixel, p.Channels);
    for (int row = 0; row < p.Height; ++row) {
      const int pictureRow = f.rows == Rows::BottomFirst ? p.Height - 1 - row : row;
      for (int column = 0; column < p.Width; ++column)
        for (int c = 0; c < p.Channels; ++c)
          ASSERT_EQ(texture.Pixels[(row * p.Width + column) * p.Channels + c], p.At(pictureRow, column, c))
              << "texture row " << row << " column " << column << " channel " << c;
    }
  }
}

}  // namespace
