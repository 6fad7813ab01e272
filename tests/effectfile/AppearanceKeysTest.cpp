// The appearance keys of effect files: read anywhere, written after the
// texture line only when not their default, bad lines ignored with a warning.

#include <gtest/gtest.h>

#include <string>

#include "effectfile/EffectFile.h"
#include "sim/ParticleSystem.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kData = VORNIDAX_TEST_DATA;

// Spelled exactly as the writer puts them out, in its key order and with CRLF, because the tests
// compare whole texts byte for byte.
const char kAppearanceLines[] =
    "ColorOverLife: 0 1 1 0.8 1 0.3 1 0.5 0 0.9 1 0.6 0 0 0\r\n"
    "SizeOverLife: 0 0.5 0.2 1.25 1 0\r\n"
    "Flipbook: 4 4 24\r\n"
    "FlipbookRandomStart: true\r\n"
    "Spin: -45 45 -90 90\r\n";

// Each test gets a fresh folder and system, but the cases looped over inside one test load into
// the same System one after another.
class AppearanceKeys : public ::testing::Test {
 protected:
  bool LoadBody(const std::string& body, EffectFileDiagnostics* diagnostics = nullptr) {
    const std::string path = Dir / "effect.vpe";
    WriteFileBytes(path, "PFXA\r\n" + body);
    return LoadEffectFile(System, path, diagnostics);
  }
  static std::string NewDocumentText() { return ReadFileBytes(kData + "/effects/new_document.vpe"); }
  TempDir Dir;
  ParticleSystem System;
};

TEST_F(AppearanceKeys, AreReadAnywhereAndWrittenAfterTheTextureLine) {
  // The keys first, in another order, with the new document's lines after them.
  const std::string base = NewDocumentText();
  // The keys stand in a different order from kAppearanceLines, so the comparison below also shows
  // that the written order does not follow the order read.
  const std::string body = std::string("Spin: -45 45 -90 90\r\n") + "FlipbookRandomStart: true\r\n" +
                           "SizeOverLife: 0 0.5 0.2 1.25 1 0\r\n" + "Flipbook: 4 4 24\r\n" +
                           "ColorOverLife: 0 1 1 0.8 1 0.3 1 0.5 0 0.9 1 0.6 0 0 0\r\n" +
                           base.substr(base.find('\n') + 1);
  ASSERT_TRUE(LoadBody(body));
  const Appearance& a = System.Appearance;
  ASSERT_EQ(a.ColorOverLife.size(), 3u);
  // The second group of five numbers: life fraction 0.3, then red, green, blue and alpha.
  EXPECT_EQ(a.ColorOverLife[1], (ColorStop{0.3, 1, 0.5, 0, 0.9}));
  ASSERT_EQ(a.SizeOverLife.size(), 3u);
  EXPECT_EQ(a.SizeOverLife[1], (SizeStop{0.2, 1.25}));
  EXPECT_EQ(a.Flipbook, (FlipbookGrid{4, 4, 24}));
  EXPECT_TRUE(a.FlipbookRandomStart);
  // The first pair bounds the start angle, the second the speed.
  EXPECT_EQ(a.Spin, (SpinRange{-45, 45, -90, 90}));

  const std::string written = FormatEffectText(System);
  // The new document's text ends with its texture line, so the appearance lines are simply
  // appended to it.
  EXPECT_EQ(written, base + kAppearanceLines);
  // And what was written reads back to the same text.
  ASSERT_TRUE(LoadBody(written.substr(written.find('\n') + 1)));
  // Formatting, loading and formatting again must change nothing, or repeated saving would alter
  // an effect.
  EXPECT_EQ(FormatEffectText(System), written);
}

TEST_F(AppearanceKeys, DefaultsAreNotWritten) {
  const std::string base = NewDocumentText();
  // The default values spelled out, to show that the writer goes by the value and not by whether
  // the key was present.
  const std::string defaults = "Flipbook: 1 1 0\r\nFlipbookRandomStart: false\r\nSpin: 0 0 0 0\r\n";
  ASSERT_TRUE(LoadBody(base.substr(base.find('\n') + 1) + defaults));
  EXPECT_FALSE(System.Appearance.InUse());
  EXPECT_EQ(FormatEffectText(System), base);
}

// One value off its default is enough to write the whole line: a flipbook of 1 by 1 cells is still
// written when its rate is 12.5. The last case also fixes the three-digit exponent of the written
// form.
TEST_F(AppearanceKeys, EachKeyAloneIsWrittenAlone) {
  const struct {
    const char* Line;
  } cases[] = {
      {"ColorOverLife: 0.5 1 0 0 0.5\r\n"},
      {"SizeOverLife: 1 3\r\n"},
      {"Flipbook: 8 1 0\r\n"},
      {"Flipbook: 1 1 12.5\r\n"},
      {"FlipbookRandomStart: true\r\n"},
      {"Spin: 0 0 0 1e-005\r\n"},
  };
  // The bodies hold a single key, so the other settings must come out as those of an untouched
  // system.
  ParticleSystem defaults;
  const std::string base = FormatEffectText(defaults);
  for (const auto& c : cases) {
    ASSERT_TRUE(LoadBody(c.Line));
    // As System is reused, this also fails if a key from the case before survives the next load.
    EXPECT_EQ(FormatEffectText(System), base + c.Line);
  }
}

TEST_F(AppearanceKeys, BadLinesAreIgnoredWithAWarning) {
  // Each bad line follows a good one of its key, which must stay.
  const std::string good = kAppearanceLines;
  // Reading stops at the first word that is not a number: in 0 1 1 1 1 0.5 x 1 1 1 only six are
  // counted, which is no multiple of five. A negative column count gets the warning for missing
  // numbers, while 0 and 65 get the one for the range.
  const struct {
    const char* Line;
    const char* Warning;
  } cases[] = {
      {"ColorOverLife:", "ColorOverLife: 0 numbers read; each stop needs 5 (f r g b a); line ignored"},
      {"ColorOverLife: 0 1 1 1", "ColorOverLife: 4 numbers read; each stop needs 5 (f r g b a); line ignored"},
      {"ColorOverLife: 0 1 1 1 1 0.5 x 1 1 1", "ColorOverLife: 6 numbers read; each stop needs 5 (f r g b a); line ignored"},
      {"ColorOverLife: 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 1 1 1 1 1 1 1 1",
       "ColorOverLife: needs 1 to 8 stops, not 9; line ignored"},
      {"ColorOverLife: 0.6 1 1 1 1 0.5 1 1 1 1",
       "ColorOverLife: stop 2: the life fraction is below the stop before; line ignored"},
      {"ColorOverLife: 1.5 1 1 1 1", "ColorOverLife: stop 1: the life fraction is not in 0 to 1; line ignored"},
      {"ColorOverLife: 0 1 2 1 1", "ColorOverLife: stop 1: a colour channel is not in 0 to 1; line ignored"},
      {"ColorOverLife: 0 1 1 1 -1", "ColorOverLife: stop 1: a colour channel is not in 0 to 1; line ignored"},
      {"SizeOverLife: 0 1 1", "SizeOverLife: 3 numbers read; each stop needs 2 (f m); line ignored"},
      {"SizeOverLife: 0 -1", "SizeOverLife: stop 1: the size factor must be 0 or more; line ignored"},
      {"SizeOverLife: -0.5 1", "SizeOverLife: stop 1: the life fraction is not in 0 to 1; line ignored"},
      {"Flipbook: 4 4", "Flipbook: needs columns, rows and frames per second; line ignored"},
      {"Flipbook: 4 x 2", "Flipbook: needs columns, rows and frames per second; line ignored"},
      {"Flipbook: -4 4 2", "Flipbook: needs columns, rows and frames per second; line ignored"},
      {"Flipbook: 0 4 10", "Flipbook: columns and rows must be 1 to 64; line ignored"},
      {"Flipbook: 4 65 10", "Flipbook: columns and rows must be 1 to 64; line ignored"},
      {"Flipbook: 4 4 -2", "Flipbook: the frame rate must be 0 or more; line ignored"},
      {"Spin: 1 2 3", "Spin: 3 of 4 numbers read (start angles and speeds, from and to); line ignored"},
      {"Spin: a b c d", "Spin: 0 of 4 numbers read (start angles and speeds, from and to); line ignored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    EffectFileDiagnostics diagnostics;
    // A bad line does not make the load fail; it costs only that line and adds one warning.
    ASSERT_TRUE(LoadBody(good + c.Line + "\r\n", &diagnostics));
    ASSERT_EQ(diagnostics.Warnings.size(), 1u);
    EXPECT_EQ(diagnostics.Warnings[0].Line, 7);
    EXPECT_EQ(diagnostics.Warnings[0].Text, c.Warning);
    const std::string text = FormatEffectText(System);
    // Comparing to the end of the text shows that all five good lines kept their values and
    // nothing was added.
    EXPECT_EQ(text.substr(text.find("TextureFile:")), std::string("TextureFile: \r\n") + kAppearanceLines);
  }
}

TEST_F(AppearanceKeys, NumbersAreReadAsTheOtherKeysReadThem) {
  // Each body is loaded and written back, so Written shows both what was understood and how it is
  // formatted. Six significant digits are kept: 0.1234567 becomes 0.123457 and 1.0000001 becomes
  // 1. An empty Written means the values ended at their defaults.
  const struct {
    const char* Name;
    const char* Body;
    const char* Written;  // the appearance lines written back
  } cases[] = {
      {"words after the last number", "SizeOverLife: 0 1 1 2 and more\r\n", "SizeOverLife: 0 1 1 2\r\n"},
      {"tabs and LF", "Spin:\t10\t20 30\t40\n", "Spin: 10 20 30 40\r\n"},
      {"the last line wins", "Flipbook: 2 2 0\r\nFlipbook: 4 1 10\r\n", "Flipbook: 4 1 10\r\n"},
      {"a later default clears", "Spin: 1 2 3 4\r\nSpin: 0 0 0 0\r\n", ""},
      {"only true is true", "FlipbookRandomStart: true\r\nFlipbookRandomStart: True\r\n", ""},
      {"one colour stop", "ColorOverLife: 0.25 0.5 0.5 0.5 1\r\n", "ColorOverLife: 0.25 0.5 0.5 0.5 1\r\n"},
      {"a hard step", "ColorOverLife: 0 1 0 0 1 0.5 1 0 0 1 0.5 0 0 1 1\r\n",
       "ColorOverLife: 0 1 0 0 1 0.5 1 0 0 1 0.5 0 0 1 1\r\n"},
      {"six digits", "SizeOverLife: 0.1234567 1.0000001\r\n", "SizeOverLife: 0.123457 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(LoadBody(c.Body));
    const std::string text = FormatEffectText(System);
    // The empty texture line is 15 characters long including its CRLF, so the rest of the text is
    // just the appearance lines.
    EXPECT_EQ(text.substr(text.find("TextureFile: \r\n") + 15), c.Written);
  }
}

}  // namespace
