// The readers against files made to break them, the documented layouts built
// byte by byte, and the extension rules of Load.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <climits>
#include <filesystem>

#include "image/GLTexture.h"
#include "sim/ParticleSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Stores the low 16 bits of `v` little-endian, overwriting bytes that exist already. `at()` throws
// when the field lies outside the string, so a header that is too short fails the test instead of
// growing or corrupting memory.
void PutU16(std::string& s, size_t at, uint32_t v) {
  s.at(at) = char(v & 0xff);
  s.at(at + 1) = char(v >> 8 & 0xff);
}
// Low half first, so the four bytes come out little-endian. A negative size cast to uint32_t keeps
// its two's complement form: -2 is written as FE FF FF FF.
void PutU32(std::string& s, size_t at, uint32_t v) {
  PutU16(s, at, v & 0xffff);
  PutU16(s, at + 2, v >> 16);
}

// A bitmap whose pixel (x, y) in file order is B = x, G = y, R = 200, with
// padding bytes of 0xEE. `headerSize` 12 writes the core header, 16 the short
// OS/2 header without a compression field.
std::string MakeBmp(int32_t width, int32_t height, uint32_t headerSize = 40, uint16_t bits = 24,
                    uint32_t compression = 0) {
  // Filled with zeros, so a header field not set below reads as 0. The pixel rows are appended
  // straight after it, which is why the offset stored at byte 10 is 14 + headerSize.
  std::string s(14 + headerSize, '\0');
  s[0] = 'B';
  s[1] = 'M';
  PutU32(s, 10, 14 + headerSize);
  PutU32(s, 14, headerSize);
  // The core header keeps width and height in 16 bits each, which moves the later fields forward.
  // Here a height of -2 would be cut to 65534, so callers ask for a top-down bitmap only with the
  // larger headers.
  if (headerSize == 12) {
    PutU16(s, 18, uint32_t(width));
    PutU16(s, 20, uint32_t(height));
    PutU16(s, 22, 1);
    PutU16(s, 24, bits);
  } else {
    PutU32(s, 18, uint32_t(width));
    PutU32(s, 22, uint32_t(height));
    PutU16(s, 26, 1);
    PutU16(s, 28, bits);
    // With a 16-byte header the string is just 30 bytes long, and a write at 30 would throw.
    if (headerSize >= 20) PutU32(s, 30, compression);  // the 16-byte header ends before it
  }
  // At most 64 rows of 64 pixels are written whatever the header claims, so the 30000 x 30000 case
  // stays a small file. `llabs` works on a wider type because the magnitude of INT_MIN does not
  // fit in an int.
  const int64_t rows = std::min<int64_t>(std::llabs(height), 64);
  // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes, (15 + 3) & ~3 = 16, so one
  // padding byte follows.
  const int64_t stride = (int64_t(std::min(width, 64)) * 3 + 3) & ~3;
  // A zero or negative width gets a header and no pixels. Within a row, i / 3 is the pixel and i %
  // 3 the channel; bytes past the last whole pixel are padding.
  for (int64_t y = 0; y < rows && width > 0; ++y)
    for (int64_t i = 0; i < stride; ++i)
      s += i / 3 < std::min(width, 64) ? char(i % 3 == 0 ? i / 3 : i % 3 == 1 ? y : 200) : char(0xEE);
  return s;
}

// `idAndMap` holds the image id followed by `mapLength` colour map entries of 3 bytes. `pixels`
// goes in unchanged, so it may be run-length packets, too short or empty. The descriptor byte at
// 17 stays 0, which means a bottom-left origin.
std::string MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, const std::string& pixels,
                    const std::string& idAndMap = "", uint8_t colourMapType = 0, uint16_t mapLength = 0) {
  std::string s(18, '\0');
  // The id length is what remains once the map is taken off: 5 bytes with a 1-entry map give 5 - 3
  // = 2.
  s[0] = char(idAndMap.size() - mapLength * 3);
  s[1] = char(colourMapType);
  s[2] = char(type);
  PutU16(s, 5, mapLength);
  s[7] = colourMapType ? 24 : 0;
  PutU16(s, 12, width);
  PutU16(s, 14, height);
  s[16] = char(depth);
  return s + idAndMap + pixels;
}

// PNG chunks built byte by byte; zlib gives the CRCs and the pixel stream.
std::string BigEndian32(uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)};
}

// The length field counts `data` alone, while the CRC covers the type and the data. A chunk
// without data therefore takes 12 bytes, which is what the "no_end.png" case cuts off to remove
// IEND.
std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
  return BigEndian32(uint32_t(data.size())) + typed + BigEndian32(uint32_t(crc));
}

// `compressBound` gives the worst-case size for the buffer. `compress` then replaces `size` with
// the number of bytes it wrote, and the string is trimmed to that.
std::string Deflate(const std::string& raw) {
  std::string out(compressBound(uLong(raw.size())), '\0');
  uLongf size = uLongf(out.size());
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  out.resize(size);
  return out;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG whose pixels are the zlib stream `pixelStream`, with `extra` chunks
// between the header and the pixels.
std::string PngWithPixelStream(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                               const std::string& pixelStream, const std::string& extra = "") {
  // 13 bytes: two 4-byte sizes, depth, colour type, then zeros for the compression, filter and
  // interlace methods.
  const std::string header = BigEndian32(width) + BigEndian32(height) + char(depth) + char(colourType) + '\0' +
                             '\0' + '\0';
  return kPngSignature + PngChunk("IHDR", header) + extra + PngChunk("IDAT", pixelStream) + PngChunk("IEND", "");
}

// A PNG of `rows`, each with its filter byte.
std::string MakePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const std::string& rows,
                    const std::string& extra = "") {
  // `rows` is not checked against the declared size, so a test can declare more rows than it
  // supplies.
  return PngWithPixelStream(width, height, depth, colourType, Deflate(rows), extra);
}

// Each test gets its own directory and texture, but all loads within one test go into the same
// `Texture`. Anything a failed load left behind from the load before it would show.
class ImageReaders : public ::testing::Test {
 protected:
  // The result of `Load` is dropped; callers look at `Pixels` or `LastError` instead. The
  // reference is to the shared member, so the next call changes what it shows. The extension in
  // `name` matters, since it selects the reader.
  GLTexture& LoadBytes(const std::string& name, const std::string& bytes) {
    WriteFileBytes(Dir / name, bytes);
    Texture.Load(Dir / name);
    return Texture;
  }
  TempDir Dir;
  GLTexture Texture;
};

TEST_F(ImageReaders, ABitmapOf64By32GivesBottomRowFirstRgb) {
  // A row of 64 pixels is 192 bytes, already a multiple of 4, so padding plays no part here.
  ASSERT_TRUE(LoadBytes("spark.bmp", MakeBmp(64, 32)).Pixels);
  EXPECT_EQ(Texture.Width, 64);
  EXPECT_EQ(Texture.Height, 32);
  EXPECT_EQ(Texture.BytesPerPixel, 3);
  EXPECT_EQ(Texture.Pixels[0], 200);  // R of the first pixel of the file's first row
  EXPECT_EQ(Texture.Pixels[1], 0);
  EXPECT_EQ(Texture.Pixels[2], 0);
  EXPECT_EQ(Texture.Pixels[64 * 3 * 31 + 3 * 5 + 2], 5);  // B of x 5 in the last row
  EXPECT_EQ(Texture.Pixels[64 * 3 * 31 + 3 * 5 + 1], 31);
}

TEST_F(ImageReaders, SkipsRowPaddingInEveryHeaderVersion) {
  for (const uint32_t header : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    SCOPED_TRACE(header);
    // Rows in file order whether the bitmap is top-down or not (the core
    // header cannot say top-down: its sizes are unsigned).
    ASSERT_TRUE(LoadBytes("odd.bmp", MakeBmp(3, header == 12 ? 2 : -2, header)).Pixels) << Texture.LastError;
    ASSERT_EQ(Texture.Height, 2);
    // Three pixels are 9 bytes, padded to 12. If the padding were not skipped, the second row
    // would begin with 0xEE instead of 200, 1, 0. Each triple is R = 200, G = y, B = x, turned
    // round from the B, G, R of the file.
    const uint8_t expected[] = {200, 0, 0, 200, 0, 1, 200, 0, 2, 200, 1, 0, 200, 1, 1, 200, 1, 2};
    EXPECT_TRUE(std::equal(expected, expected + 18, Texture.Pixels.get()));
  }
}

// `bytes` is a std::string because many of the files contain zero bytes. `reason` is searched for
// as a substring, so the rest of the message may change freely.
struct BadFile {
  const char* name;
  std::string bytes;
  const char* reason;  // part of LastError
};

TEST_F(ImageReaders, RefuseBrokenAndLyingFilesAndStayEmpty) {
  std::string truncatedBmp = MakeBmp(5, 3);
  truncatedBmp.resize(truncatedBmp.size() - 2);  // the last row's padding and one pixel byte
  std::string lyingOffset = MakeBmp(5, 3);
  // The header stays valid, but the pixels are said to begin 1 GiB into a file of 102 bytes.
  PutU32(lyingOffset, 10, 1 << 30);
  std::string rlePixels;  // one run of 4 pixels, one raw packet of 2: 6 pixels for a 5-pixel image
  // The top bit of a packet byte marks a run and the low 7 bits hold the count minus 1: 0x83 is a
  // run of 4, 0x01 a raw packet of 2. The truncated case keeps 3 bytes and so ends inside the
  // run's colour.
  rlePixels += char(0x83) + std::string("\x01\x02\x03", 3) + char(0x01) + std::string(6, '\x07');
  // Two rows, each a filter byte of 0 and two grey samples. The explicit length 6 is needed
  // because the literal starts with a zero byte.
  const std::string greyPng = MakePng(2, 2, 8, 0, std::string("\0\1\2\0\3\4", 6));
  // Points at the chunk's type, not its start: the length field lies 4 bytes before it and the
  // data 4 bytes after.
  const size_t idat = greyPng.find("IDAT");
  std::string badHeaderCrc = greyPng;
  // 8 bytes of signature, 8 of length and type and 13 of data lead to the first CRC byte of IHDR.
  badHeaderCrc[8 + 8 + 13] ^= 1;
  // A text chunk whose length claims 2 GB where the file ends.
  const std::string hugeTextChunk = greyPng.substr(0, idat - 4) + BigEndian32(2000000000) + "zTXt";
  // `PngChunk` gives this data a matching CRC, so the refusal has to come from unpacking the
  // stream and not from the chunk check.
  const std::string badPixelStream = PngWithPixelStream(2, 2, 8, 0, std::string("\x78\x9c\xff\xff\xff\xff", 6));
  const BadFile cases[] = {
      {"text.bmp", "hello, not an image", "not a BMP"},
      {"8bit.bmp", MakeBmp(4, 4, 40, 8), "8 bits"},
      {"32bit.bmp", MakeBmp(4, 4, 40, 32), "32 bits"},
      {"rle.bmp", MakeBmp(4, 4, 40, 24, 1), "compressed"},
      {"zero_width.bmp", MakeBmp(0, 4), "not positive"},
      {"zero_height.bmp", MakeBmp(4, 0), "not positive"},
      {"negative_width.bmp", MakeBmp(-4, 4), "not positive"},
      {"int_min_height.bmp", MakeBmp(4, INT_MIN), "256 MiB"},
      {"huge.bmp", MakeBmp(30000, 30000), "256 MiB"},
      {"truncated.bmp", truncatedBmp, "ends inside its pixel data"},
      {"lying_offset.bmp", lyingOffset, "ends inside its pixel data"},
      {"short_header.bmp", MakeBmp(4, 4).substr(0, 30), "ends inside its header"},
      {"header_20.bmp", MakeBmp(4, 4, 20), "header size 20"},
      {"text.ppm", "P3\n1 1\n255\n1 2 3\n", "not a binary PPM"},
      {"max65535.ppm", "P6\n1 1\n65535\n" + std::string(6, 'x'), "65535"},
      {"comment_inside.ppm", "P6\n2\n# c\n1\n255\n" + std::string(6, 'x'), "maximum sample value 0"},
      {"ends_in_header.ppm", "P6 2 1", "ends inside its header"},
      {"ends_in_comment.ppm", "P6 # no end", "ends inside its comment"},
      {"ends_in_pixels.ppm", "P6 2 1 255\n" + std::string(5, 'x'), "ends inside its pixel data"},
      {"negative.ppm", "P6 -2 1 255\n" + std::string(6, 'x'), "not positive"},
      {"huge.ppm", "P6 100000 100000 255\n" + std::string(6, 'x'), "256 MiB"},
      {"beyond_32_bits.ppm", "P6 99999999999999 1 255\n", "256 MiB"},
      {"colour_mapped.tga", MakeTga(1, 2, 2, 8, std::string(4, '\0')), "colour-mapped"},
      {"grey.tga", MakeTga(3, 2, 2, 8, std::string(4, '\0')), "grey"},
      {"16bit.tga", MakeTga(2, 2, 2, 16, std::string(8, '\0')), "16-bit"},
      {"zero_width.tga", MakeTga(2, 0, 2, 24, ""), "not positive"},
      {"truncated.tga", MakeTga(2, 2, 2, 24, std::string(11, '\0')), "ends inside its pixel data"},
      {"rle_overrun.tga", MakeTga(10, 5, 1, 24, rlePixels), "runs past the end"},
      {"rle_truncated.tga", MakeTga(10, 5, 1, 24, rlePixels.substr(0, 3)), "ends inside its pixel data"},
      {"huge.tga", MakeTga(2, 65535, 65535, 32, ""), "ends inside its pixel data"},
      {"huge_rle.tga", MakeTga(10, 8192, 8192, 32, std::string(100, '\xff')), "ends inside its pixel data"},
      {"short.tga", "\0\0\2", "shorter than its header"},
      {"text.png", "hello, not an image", "not a PNG file"},
      {"short_signature.png", kPngSignature.substr(0, 5), "not a PNG file"},
      {"cut_in_pixels.png", greyPng.substr(0, idat + 8), "PNG file ends inside its data"},
      {"no_end.png", greyPng.substr(0, greyPng.size() - 12), "PNG file ends inside its data"},
      {"huge_text_chunk.png", hugeTextChunk, "PNG file ends inside its data"},
      {"header_crc.png", badHeaderCrc, "broken PNG file: IHDR: CRC error"},
      {"pixel_stream.png", badPixelStream, "broken PNG file"},
      {"missing_rows.png", MakePng(2, 3, 8, 0, std::string("\0\1\2\0\3\4", 6)), "broken PNG file"},
      {"zero_width.png", MakePng(0, 2, 8, 0, ""), "broken PNG file: Invalid IHDR data (Image width is zero in IHDR)"},
      {"rgb_4bit.png", MakePng(2, 2, 4, 2, ""), "broken PNG file"},
      {"no_palette.png", MakePng(2, 1, 8, 3, std::string("\0\0\0", 3)), "broken PNG file"},
      {"too_wide.png", MakePng(2000000, 1, 8, 0, ""), "broken PNG file: Invalid IHDR data (Image width exceeds user limit in IHDR)"},
      {"huge.png", MakePng(30000, 30000, 8, 2, ""), "256 MiB"},
      {"lying_size.png", MakePng(10000, 5000, 8, 0, std::string(20, '\0')), "PNG file too short for a 10000 x 5000 image"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // A good image goes in first, so the checks below prove that a failed load clears the texture,
    // not just that it was empty from the start.
    ASSERT_TRUE(LoadBytes("good.bmp", MakeBmp(2, 2)).Pixels);
    LoadBytes(c.name, c.bytes);
    EXPECT_TRUE(Texture.Empty());
    EXPECT_EQ(Texture.Width, 0);
    EXPECT_EQ(Texture.Height, 0);
    EXPECT_EQ(Texture.BytesPerPixel, 0);
    EXPECT_NE(Texture.LastError.find(c.reason), std::string::npos) << Texture.LastError;
  }
}

TEST_F(ImageReaders, PpmHeaderRules) {
  // In the 16-byte case the token ending in 2 gives the width, the X is dropped, and the 1 after
  // it is read as the next token, the height.
  const struct {
    const char* name;
    std::string header;
    int width, height;
  } cases[] = {
      {"one comment after the magic", "P6 # a comment\n2 1 255\n", 2, 1},
      {"comment glued to the magic", "P6#x\n2 1 255\n", 2, 1},
      {"any white space between tokens", "P6\r\n\t2\n\n1\v255\f", 2, 1},
      {"a token ends after 15 bytes and drops the 16th", "P6 000000000000002X1 255\n", 2, 1},
      {"atoi reading of a token", "P6 +2abc 1 255\n", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Twelve sample bytes follow though 2 x 1 pixels need 6, so surplus data has to be accepted.
    ASSERT_TRUE(LoadBytes("p.ppm", c.header + "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c").Pixels)
        << Texture.LastError;
    EXPECT_EQ(Texture.Width, c.width);
    EXPECT_EQ(Texture.Height, c.height);
    // Shows that the samples start right after the single white space behind the maximum; one byte
    // too many or too few skipped would give another value.
    EXPECT_EQ(Texture.Pixels[0], 1);
  }
  // The file's top row goes to the end of the buffer.
  ASSERT_TRUE(LoadBytes("p.ppm", std::string("P6 1 2 255\n") + "\x01\x02\x03\x04\x05\x06").Pixels);
  // The rows are 1 2 3 (top) and 4 5 6, so the bottom row's R comes first and the top row's R
  // follows at index 3.
  EXPECT_EQ(Texture.Pixels[0], 4);
  EXPECT_EQ(Texture.Pixels[3], 1);
}

TEST_F(ImageReaders, PngTransparentColourBecomesAlphaAndTopRowGoesLast) {
  // 2 x 2 grey, 8-bit, grey 7 transparent: rows 7 9 (top) and 7 11.
  const std::string transparent = PngChunk("tRNS", std::string("\0\7", 2));
  ASSERT_TRUE(LoadBytes("t.png", MakePng(2, 2, 8, 0, std::string("\0\7\x09\0\7\x0b", 6), transparent)).Pixels)
      << Texture.LastError;
  // The transparent colour adds an alpha channel and grey is spread over R, G and B, so one sample
  // becomes 4 bytes.
  ASSERT_EQ(Texture.BytesPerPixel, 4);
  // Row 7 11 comes before row 7 9. Both pixels of grey 7 get alpha 0, the others 255.
  const uint8_t expected[] = {7, 7, 7, 0, 11, 11, 11, 255, 7, 7, 7, 0, 9, 9, 9, 255};
  EXPECT_TRUE(std::equal(expected, expected + 16, Texture.Pixels.get()));
}

TEST_F(ImageReaders, TgaSkipsIdAndColourMapAndDecodesRuns) {
  // 3 x 1, 24-bit RLE: a run of 2 and a raw packet of 1; an id of 2 bytes and a 1-entry map before.
  const std::string pixels = std::string("\x81\x01\x02\x03", 4) + std::string("\x00\x04\x05\x06", 4);
  // Five bytes, the id "id" and one map entry, stand between header and packets. A reader that did
  // not skip them would take the letter i for a packet byte.
  ASSERT_TRUE(LoadBytes("r.tga", MakeTga(10, 3, 1, 24, pixels, "id" + std::string(3, '\x09'), 1, 1)).Pixels)
      << Texture.LastError;
  // The file stores B, G, R, so the run's 1 2 3 becomes 3 2 1, twice, and the raw pixel 4 5 6
  // becomes 6 5 4.
  const uint8_t expected[] = {3, 2, 1, 3, 2, 1, 6, 5, 4};
  EXPECT_TRUE(std::equal(expected, expected + 9, Texture.Pixels.get()));
}

TEST_F(ImageReaders, LoadChoosesTheReaderByTheExtensionOfTheWholePath) {
  const std::string bmp = MakeBmp(2, 2);
  for (const char* name : {"a.bmp", "b.Bmp", "c.BMP"}) EXPECT_TRUE(LoadBytes(name, bmp).Pixels) << name;
  EXPECT_TRUE(LoadBytes("f.PNG", MakePng(1, 1, 8, 0, std::string("\0\0", 2))).Pixels);
  // A dot in the directory name and none in the file name: the text after the path's last dot is
  // then "textures/spark", which is refused as an unknown extension.
  std::filesystem::create_directory(Dir.Path / "my.textures");
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"d.jpg", "\"JPG\""},
      {"noextension", "no file extension"},
      {"my.textures/spark", "\"TEXTURES/SPARK\""},
      {"e.ppm", "not a binary PPM"},  // a bitmap named as a pixmap
      {"g.png", "not a PNG file"},
  };
  // The bytes are a valid bitmap each time, so the name alone causes the refusal. The .ppm and
  // .png names do reach a reader, which then rejects the content.
  for (const auto& c : refused) {
    EXPECT_FALSE(LoadBytes(c.name, bmp).Pixels) << c.name;
    EXPECT_NE(Texture.LastError.find(c.reason), std::string::npos) << Texture.LastError;
  }
  EXPECT_FALSE(Texture.Load(Dir / "missing.bmp"));
  EXPECT_FALSE(Texture.Load(Dir.Path.string() + "/my.textures"));
}

TEST_F(ImageReaders, RefusesPipesAndDevicesWithoutWaitingOrReadingForever) {
  // No process writes to the pipe, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((Dir / "pipe.bmp").c_str(), 0600), 0);
  // /dev/zero never reaches an end of file. Going through a symbolic link gives it a .tga name and
  // checks that the link's target is what gets judged.
  std::filesystem::create_symlink("/dev/zero", Dir.Path / "zero.tga");
  for (const char* name : {"pipe.bmp", "zero.tga"}) {
    EXPECT_FALSE(Texture.Load(Dir / name)) << name;
    EXPECT_EQ(Texture.LastError, "not a regular file");
  }
}

TEST_F(ImageReaders, AFailedLoadTextureKeepsTheRecordedName) {
  ParticleSystem system;
  WriteFileBytes(Dir / "spark.bmp", MakeBmp(4, 2));
  ASSERT_TRUE(system.LoadTexture(Dir / "spark.bmp"));
  EXPECT_EQ(system.TextureFile, "spark.bmp");
  // The failed load empties the texture but leaves `TextureFile` alone, so the name and the pixels
  // no longer go together afterwards.
  EXPECT_FALSE(system.LoadTexture(Dir / "missing.bmp"));
  EXPECT_EQ(system.TextureFile, "spark.bmp");
  EXPECT_TRUE(system.Texture.Empty());
}

}  // namespace
