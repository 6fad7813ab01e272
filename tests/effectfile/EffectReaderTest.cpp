// The effect reader: magic, leniency, value forms, fall-backs and textures.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "effectfile/EffectFile.h"
#include "effectfile/EffectPaths.h"
#include "sim/ParticleSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Each test writes a small effect file into a temporary folder, loads it with LoadEffectFile and
// checks the ParticleSystem, often by comparing its FormatEffectText output with text known
// beforehand. One fixture object serves a whole test, so table-driven tests load many files into
// the same system and depend on a load first putting it back to its defaults. The texture fixture
// builds on the plain one by placing images beside the effect file. Where a test passes
// diagnostics, it also checks what the reader passed over and on which line.
const std::string kData = VORNIDAX_TEST_DATA;

class EffectReader : public ::testing::Test {
 protected:
  // Loads a file holding the magic line followed by `body`.
  bool LoadBody(const std::string& body, EffectFileDiagnostics* diagnostics = nullptr) {
    return LoadBytes("PFXA\r\n" + body, diagnostics);
  }
  bool LoadBytes(const std::string& bytes, EffectFileDiagnostics* diagnostics = nullptr) {
    // Repeated loads within one test write to this same name, so each case must replace the bytes
    // of the one before.
    const std::string path = Dir / "effect.vpe";
    WriteFileBytes(path, bytes);
    return LoadEffectFile(System, path, diagnostics);
  }
  std::string DefaultText() const {
    // A fresh system, not the fixture's, so the expected text cannot depend on what a test loaded
    // or set earlier.
    ParticleSystem defaults;
    return FormatEffectText(defaults);
  }
  TempDir Dir;
  ParticleSystem System;
};

TEST_F(EffectReader, TheExampleFileRoundTripsByteForByte) {
  const std::string path = kData + "/effects/new_document.vpe";
  ASSERT_TRUE(LoadEffectFile(System, path));
  EXPECT_EQ(System.NumParticles, 300u);
  EXPECT_EQ(System.GetSize(), Vec3(20, 20, 20));
  // Loading sets the parameters only: NumParticles is 300, yet no particle exists in the pool.
  EXPECT_EQ(System.PoolSize(), 0u);
  // Comparing bytes covers key order, number spelling and line endings in one check.
  EXPECT_EQ(FormatEffectText(System), ReadFileBytes(path));
}

TEST_F(EffectReader, MagicOnlyGivesTheDefaults) {
  ASSERT_TRUE(LoadBytes("PFXA"));
  EXPECT_EQ(FormatEffectText(System), DefaultText());
  // The rest of the magic line is skipped, so this 5 must not arrive and the count stays at its
  // default of 0.
  ASSERT_TRUE(LoadBytes("PFXA NumParticles: 5\n"));  // line 1 is never parsed
  EXPECT_EQ(System.NumParticles, 0u);
}

TEST_F(EffectReader, RefusesFilesWithoutTheMagicAndLeavesTheSystemReset) {
  // The magic has to be the first four bytes, in capitals. The cases are an empty file, a short
  // one, lower case, a byte order mark in front, a line break inside and a leading space.
  for (const std::string bytes : {"", "PFX", "pfxa\r\nNumParticles: 5\r\n", "\xEF\xBB\xBFPFXA\r\nNumParticles: 5\r\n",
                                  "PFX\nA\nNumParticles: 5\n", " PFXA\nNumParticles: 5\n"}) {
    // Starts from a value that is not the default; a refusal that left the system as it was would
    // otherwise go unnoticed.
    System.NumParticles = 7;
    EXPECT_FALSE(LoadBytes(bytes)) << bytes;
    EXPECT_EQ(FormatEffectText(System), DefaultText()) << bytes;
  }
}

TEST_F(EffectReader, RefusesWhatCannotBeReadAndLeavesTheSystemReset) {
  // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
  // reader that simply opened it would hang the test.
  ASSERT_EQ(mkfifo((Dir / "pipe.vpe").c_str(), 0600), 0);
  // This device yields bytes without end. Reaching it through a link with an effect file's name
  // shows that the name alone does not decide.
  std::filesystem::create_symlink("/dev/zero", Dir.Path / "zero.vpe");
  for (const std::string& path : {Dir / "missing.vpe", Dir.Path.string(), Dir / "pipe.vpe", Dir / "zero.vpe"}) {
    System.NumParticles = 7;
    EXPECT_FALSE(LoadEffectFile(System, path)) << path;
    EXPECT_EQ(System.NumParticles, 0u);
  }
}

// One row of the table: the body goes after the magic line, and the check receives the system once
// the load has succeeded.
struct LineCase {
  const char* name;
  const char* body;
  // A std::function and not a plain function pointer, because the row for angles in degrees
  // captures a value.
  std::function<void(const ParticleSystem&)> check;
};

TEST_F(EffectReader, AppliesEachLineAsTheFormatSays) {
  // The expected angle is computed as 30 * d, the same product the reader must form, so the
  // comparison can be exact.
  const double d = DegreesToRadians;
  // A value that cannot be read leaves its field as it was: "MaxNewParticles: -1" keeps the
  // default 10, and "OrientationType: local" keeps an earlier Manual. Booleans and Blend differ,
  // since an unknown or missing word there sets false or Transparent. Rows with two lines test an
  // effect of order, such as Size limiting a GenerationOrigin that comes after it.
  const LineCase cases[] = {
      {"last key wins", "NumParticles: 5\r\nNumParticles: 9\r\n", [](auto& s) { EXPECT_EQ(s.NumParticles, 9u); }},
      {"white space and extra words", "\n\n  \t NumParticles:\t7 extra words\r\n\r\n",
       [](auto& s) { EXPECT_EQ(s.NumParticles, 7u); }},
      {"LF endings", "NumParticles: 5\nBlend: Transparent\n",
       [](auto& s) { EXPECT_EQ(s.Blend(), BlendMode::Transparent); EXPECT_EQ(s.NumParticles, 5u); }},
      {"glued key", "NumParticles:300\r\n", [](auto& s) { EXPECT_EQ(s.NumParticles, 0u); }},
      {"key case matters", "numparticles: 300\r\n", [](auto& s) { EXPECT_EQ(s.NumParticles, 0u); }},
      {"second magic ignored", "PFXA\r\nMaxAge: 3\r\n", [](auto& s) { EXPECT_EQ(s.MaxAge, 3u); }},
      {"unsigned max", "MaxAge: 4294967295\r\n", [](auto& s) { EXPECT_EQ(s.MaxAge, 4294967295u); }},
      {"unsigned too large", "MaxNewParticles: 4294967296\r\n", [](auto& s) { EXPECT_EQ(s.MaxNewParticles, 10u); }},
      {"unsigned minus", "MaxNewParticles: -1\r\n", [](auto& s) { EXPECT_EQ(s.MaxNewParticles, 10u); }},
      {"unsigned plus", "MaxNewParticles: +4\r\n", [](auto& s) { EXPECT_EQ(s.MaxNewParticles, 4u); }},
      {"unsigned stops at junk", "MinNewParticles: 12abc\r\n", [](auto& s) { EXPECT_EQ(s.MinNewParticles, 12u); }},
      {"bool true", "DepthSorted: true\r\n", [](auto& s) { EXPECT_TRUE(s.DepthSorted); }},
      {"bool capital", "DepthSorted: True\r\n", [](auto& s) { EXPECT_FALSE(s.DepthSorted); }},
      {"bool missing", "UseAttractor: true\r\nUseAttractor:\r\n", [](auto& s) { EXPECT_FALSE(s.UseAttractor); }},
      {"blend exact", "Blend: Transparent\r\nBlend: Additive\r\n",
       [](auto& s) { EXPECT_EQ(s.Blend(), BlendMode::Additive); EXPECT_EQ(s.BlendFactor(), kGlOne); }},
      {"blend lower case", "Blend: additive\r\n",
       [](auto& s) { EXPECT_EQ(s.Blend(), BlendMode::Transparent); EXPECT_EQ(s.BlendFactor(), kGlOneMinusSrcAlpha); }},
      {"blend missing", "Blend:\r\n", [](auto& s) { EXPECT_EQ(s.Blend(), BlendMode::Transparent); }},
      {"orientation exact", "OrientationType: Local\r\n",
       [](auto& s) { EXPECT_EQ(s.OrientationType, OrientationType::Local); }},
      {"orientation lower case", "OrientationType: Manual\r\nOrientationType: local\r\n",
       [](auto& s) { EXPECT_EQ(s.OrientationType, OrientationType::Manual); }},
      {"angle in degrees", "InitialVariation: 30\r\n",
       [d](auto& s) { EXPECT_EQ(s.InitialVariation, 30 * d); }},
      {"angle not a number", "UpdateVariation: abc\r\n",
       [](auto& s) { EXPECT_EQ(s.UpdateVariation, 0.087266462599715); }},
      {"real forms", "ParticleStartSize: .25\r\nParticleEndSize: -2.5e+006\r\n",
       [](auto& s) { EXPECT_EQ(s.ParticleStartSize, 0.25); EXPECT_EQ(s.ParticleEndSize, -2.5e6); }},
      {"real refused forms", "ParticleStartSize: nan\r\nParticleStartSize: inf\r\nParticleStartSize: -inf\r\n"
                             "ParticleStartSize: 1e999\r\nParticleEndSize: ,5\r\n",
       [](auto& s) { EXPECT_EQ(s.ParticleStartSize, 1); EXPECT_EQ(s.ParticleEndSize, 1); }},
      {"comma ends a real", "ParticleStartSize: 1,5\r\n", [](auto& s) { EXPECT_EQ(s.ParticleStartSize, 1); }},
      {"0x ends a real", "ParticleStartSize: 0x10\r\nAttractorStrength: 0X1p3\r\n",
       [](auto& s) { EXPECT_EQ(s.ParticleStartSize, 0); EXPECT_EQ(s.AttractorStrength(), 0); }},
      {"0x stops the first vector's numbers", "Attractor: 0x10 5 6\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(0, 0, 0)); }},
      {"0x stops a vector's numbers", "Attractor: 1 2 3\r\nSize: 4 0x 6\r\n",
       [](auto& s) { EXPECT_EQ(s.GetSize(), Vec3(4, 0, 3)); }},
      {"0x stops the vector, the rest falls back", "Size: 1 2 3\r\nAttractor: 0x10 5 6\r\nInitialForce: 4 0x 6\r\n",
       [](auto& s) {
         // "0x10" gives 0 and ends the reading, so the 5 and 6 are not used. y and z come from the
         // Size line before it, giving (0, 2, 3).
         EXPECT_EQ(s.GetAttractor(), Vec3(0, 2, 3));
         // The 4 is read, "0x" gives 0 and stops, and z comes from the preceding vector, which
         // still carries the 3 that began in Size.
         EXPECT_EQ(s.GetInitialForce(), Vec3(4, 0, 3));
       }},
      {"0x stops a line attractor's numbers", "LineAttractorLocation: 0x1 2 3 4 5 0xff\r\n",
       [](auto& s) {
         // The stop at the first number holds for all six, and no earlier vector is there to fill
         // in the rest of the start point.
         EXPECT_EQ(s.GetLineAttractorStart(), Vec3(0, 0, 0));
         // The 4 and 5 are plain numbers, but they lie beyond the stop, so the end point stays
         // zero.
         EXPECT_EQ(s.GetLineAttractorEnd(), Vec3(0, 0, 0));
       }},
      {"0x in the end point stops the line", "LineAttractorLocation: 1 2 3 4 0x5 6\r\n",
       [](auto& s) {
         // The start point was complete before the reader met "0x5".
         EXPECT_EQ(s.GetLineAttractorStart(), Vec3(1, 2, 3));
         // x is 4, "0x5" gives 0 for y, and the 6 is not reached. z is 0 and not 3, so the end
         // point does not borrow from the start point.
         EXPECT_EQ(s.GetLineAttractorEnd(), Vec3(4, 0, 0));
       }},
      {"the next real starts where the last stopped", "Attractor: 1-2 3\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(1, -2, 3)); }},
      {"a vector with out-of-range components", "Size: 1 2 3\r\nAttractor: 7 1e999 9\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(7, 2, 3)); }},
      {"size absolute", "Size: -4 4 4\r\n", [](auto& s) { EXPECT_EQ(s.GetSize(), Vec3(4, 4, 4)); }},
      {"direction normalised", "OrientationManualDirection: 0 0 2\r\n",
       [](auto& s) { EXPECT_EQ(s.GetOrientationManualDirection(), Vec3(0, 0, 1)); }},
      {"zero direction", "OrientationManualDirection: 0 0 0\r\n",
       [](auto& s) { EXPECT_EQ(s.GetOrientationManualDirection(), Vec3(0, 0, 1)); }},
      {"origin clamped by the size known then", "GenerationOrigin: 5 0 0\r\nSize: 20 20 20\r\n",
       [](auto& s) { EXPECT_EQ(s.GetGenerationOrigin(), Vec3(0.5, 0, 0)); }},
      {"origin after size", "Size: 20 20 20\r\nGenerationOrigin: 5 0 0\r\n",
       [](auto& s) { EXPECT_EQ(s.GetGenerationOrigin(), Vec3(5, 0, 0)); }},
      {"step then strength", "UpdateStep: 10\r\nAttractorStrength: 2\r\n",
       [](auto& s) { EXPECT_EQ(s.AttractorStepStrength(), 2 * (0.01 * 0.01)); EXPECT_EQ(s.StepSeconds(), 0.01); }},
      {"strength then step", "LineAttractorStrength: 2\r\nUpdateStep: 10\r\n",
       [](auto& s) { EXPECT_EQ(s.LineAttractorStepStrength(), 2 * (0.01 * 0.01)); }},
      {"vector without earlier vector", "Attractor: 7 8\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(7, 8, 0)); }},
      {"vector falls back on the one before", "Size: 1 2 3\r\nAttractor: 7 8\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(7, 8, 3)); }},
      {"fall-back uses the vector as read", "Size: -1 -2 -3\r\nInitialForce: 5\r\n",
       [](auto& s) { EXPECT_EQ(s.GetInitialForce(), Vec3(5, -2, -3)); }},
      {"vector stops at the first bad number", "UpdateForce: 1 2 3\r\nAttractor: 4 x 6\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(4, 2, 3)); }},
      {"line attractor start falls back, end is 0", "Size: 1 2 3\r\nLineAttractorLocation: 4 5\r\n",
       [](auto& s) {
         // Two numbers are given, so the missing z is taken from the Size line.
         EXPECT_EQ(s.GetLineAttractorStart(), Vec3(4, 5, 3));
         // The end point gets zeros where the start point got a fall-back; (1, 2, 3) here would
         // mean both are treated alike.
         EXPECT_EQ(s.GetLineAttractorEnd(), Vec3(0, 0, 0));
       }},
      {"line attractor end component", "LineAttractorLocation: 1 2 3 4 5\r\n",
       [](auto& s) { EXPECT_EQ(s.GetLineAttractorEnd(), Vec3(4, 5, 0)); }},
      {"start point is the next fall-back, end is not", "LineAttractorLocation: 1 2 3 4 5 6\r\nAttractor: 9\r\n",
       [](auto& s) { EXPECT_EQ(s.GetAttractor(), Vec3(9, 2, 3)); }},
      {"empty texture name", "TextureFile: \r\n", [](auto& s) { EXPECT_EQ(s.TextureFile, ""); }},
      {"texture that does not load", "TextureFile: missing.bmp\r\n", [](auto& s) { EXPECT_EQ(s.TextureFile, ""); }},
  };
  // Nothing resets the system between rows, so the load itself has to. The row "LF endings" leaves
  // NumParticles at 5, and the "glued key" row after it expects 0.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the bodies makes a load fail: lines that cannot be understood are passed over, and
    // the function still returns true.
    ASSERT_TRUE(LoadBody(c.body));
    c.check(System);
  }
}

TEST_F(EffectReader, KeysInReverseOrderLoadWhatTheWriterOrderLoads) {
  std::string text = ReadFileBytes(kData + "/effects/new_document.vpe");
  std::vector<std::string> lines;
  // Starts after the first newline, which leaves the magic line out of the list; it has to stay on
  // top.
  for (size_t start = text.find('\n') + 1; start < text.size();) {
    // The + 1 keeps the newline inside the piece, and the loop relies on the last line of the file
    // having one too.
    const size_t end = text.find('\n', start) + 1;
    // Inserting at the front turns the order round, so no separate reversing step is needed.
    lines.insert(lines.begin(), text.substr(start, end - start));
    start = end;
  }
  std::string reversed = "PFXA\r\n";
  for (const std::string& line : lines) reversed += line;
  ASSERT_TRUE(LoadBytes(reversed));
  // This holds for the values in this file. Order can matter for others: the table above has a
  // GenerationOrigin of 5 cut to 0.5 when it comes before its Size.
  EXPECT_EQ(FormatEffectText(System), text);
}

TEST_F(EffectReader, WritesRoundedToSixDigitsAndReadsThatBack) {
  // One value per case: 1250000 needs an exponent at six digits, 1.2345678 has more digits than
  // are written, and 0.00001 needs a negative exponent.
  ASSERT_TRUE(LoadBody("ParticleStartSize: 1250000\r\nParticleEndSize: 1.2345678\r\nAttractorStrength: 0.00001\r\n"));
  const std::string text = FormatEffectText(System);
  EXPECT_NE(text.find("ParticleStartSize: 1.25e+006\r\n"), std::string::npos);
  EXPECT_NE(text.find("ParticleEndSize: 1.23457\r\n"), std::string::npos);
  EXPECT_NE(text.find("AttractorStrength: 1e-005\r\n"), std::string::npos);
  ASSERT_TRUE(LoadBytes(text));
  // The digits beyond the sixth are lost for good: 1.2345678 was loaded, and 1.23457 comes back.
  EXPECT_EQ(System.ParticleEndSize, 1.23457);
  // Rounding happens once. Saving the rounded values again changes nothing, so repeated saves do
  // not drift.
  EXPECT_EQ(FormatEffectText(System), text);
}

// A value after long white space, and a key after it, are read whatever the
// length of the line.
TEST_F(EffectReader, LinesHaveNoLengthLimit) {
  // 200 KiB per run of blanks, so a line buffer of any ordinary fixed size would cut the value or
  // key off.
  const std::string blanks(200 * 1024, ' ');
  // The blanks stand before a value, before a key, after a value and between the components of a
  // vector, since each place is skipped separately.
  ASSERT_TRUE(LoadBody("NumParticles:" + blanks + "42\r\n" + blanks + "MaxAge: 7" + blanks + "\r\nSize: 1" + blanks +
                       "2\t" + blanks + "3\r\n"));
  EXPECT_EQ(System.NumParticles, 42u);
  EXPECT_EQ(System.MaxAge, 7u);
  EXPECT_EQ(System.GetSize(), Vec3(1, 2, 3));
}

TEST_F(EffectReader, RefusesAFileLargerThanTheLimit) {
  const std::string path = Dir / "large.vpe";
  // The start of the file is valid, so nothing but its size can cause the refusal.
  WriteFileBytes(path, "PFXA\r\nNumParticles: 5\r\n");
  // One byte above the limit, the smallest size that must be refused.
  std::filesystem::resize_file(path, kMaxEffectFileBytes + 1);  // sparse: no disk used
  EffectFileDiagnostics diagnostics;
  System.NumParticles = 7;
  EXPECT_FALSE(LoadEffectFile(System, path, &diagnostics));
  EXPECT_EQ(diagnostics.Error, "file larger than 256 MiB");
  // Neither the 7 from before nor the 5 in the file remains, so a refusal for size resets the
  // system as well.
  EXPECT_EQ(System.NumParticles, 0u);
}

TEST_F(EffectReader, AnAngleOfThirtyDegreesIsWrittenBackAsThirty) {
  // Angles are held in radians, so 30 is multiplied on reading and converted back on writing. Six
  // significant digits hide the tiny error of the two conversions, which could otherwise print as
  // 29.999999 or the like.
  ASSERT_TRUE(LoadBody("InitialVariation: 30\r\nUpdateVariation: 0.5\r\n"));
  const std::string text = FormatEffectText(System);
  EXPECT_NE(text.find("InitialVariation: 30\r\n"), std::string::npos);
  EXPECT_NE(text.find("UpdateVariation: 0.5\r\n"), std::string::npos);
}

TEST_F(EffectReader, ReportsWhatItPassedOverWithLineNumbers) {
  EffectFileDiagnostics diagnostics;
  ASSERT_TRUE(LoadBody("NumParticles: 5\r\nColour: red\r\n\r\nMaxAge: soon\r\nSize: 1 2\r\nBlend: additive\r\n"
                       "GenerationOrigin: 9 0 0\r\n",
                       &diagnostics));
  // The blank line and the origin that gets limited give no warning. An ASSERT, because the lines
  // below index into the list.
  ASSERT_EQ(diagnostics.Warnings.size(), 4u);
  EXPECT_EQ(diagnostics.Warnings[0].Line, 3);
  EXPECT_NE(diagnostics.Warnings[0].Text.find("\"Colour:\""), std::string::npos);
  EXPECT_EQ(diagnostics.Warnings[1].Line, 5);
  EXPECT_NE(diagnostics.Warnings[1].Text.find("MaxAge:"), std::string::npos);
  EXPECT_EQ(diagnostics.Warnings[2].Line, 6);
  EXPECT_EQ(diagnostics.Warnings[3].Line, 7);
  // KeyLines maps a key, colon included, to the line that set it.
  EXPECT_EQ(diagnostics.KeyLines.at("NumParticles:"), 2);
  // A key the file does not have gets no entry, which tells it apart from one that was given its
  // default value.
  EXPECT_EQ(diagnostics.KeyLines.count("UpdateStep:"), 0u);
  // The diagnostics keep the 9 from the file, while the system holds 0.5 because Size was read
  // before with an x of 1.
  EXPECT_EQ(diagnostics.GenerationOriginAsRead, Vec3(9, 0, 0));
  EXPECT_EQ(System.GetGenerationOrigin(), Vec3(0.5, 0, 0));
}

TEST(EffectPaths, DirectoryAndTextureNames) {
  EXPECT_EQ(EffectDirectory("/fx/a.vpe"), "/fx/");
  // A bare name gives "./" and not an empty string, so a texture name can be appended to the
  // result directly.
  EXPECT_EQ(EffectDirectory("a.vpe"), "./");
  // A backslash does not separate folders in the effect's own path, unlike in the texture names
  // below, where it becomes a slash.
  EXPECT_EQ(EffectDirectory("fx\\a.vpe"), "./");
  EXPECT_EQ(TexturePath("/fx/", "t.bmp"), "/fx/t.bmp");
  EXPECT_EQ(TexturePath("/fx/", "sub\\deeper/t.bmp"), "/fx/sub/deeper/t.bmp");
}

class EffectTextures : public EffectReader {
 protected:
  // Both copies come from the same image, 5 pixels wide, so Texture.Width tells it from the 7
  // pixel wide image that some tests add.
  void SetUp() override {
    // The folder has to exist before the second copy is made into it.
    std::filesystem::create_directories(Dir.Path / "sub");
    for (const char* name : {"my spark.bmp", "sub/t.bmp"})
      std::filesystem::copy_file(kData + "/images/im_info_5x3.bmp", Dir.Path / name);
  }
};

// The name is kept as the line gives it, folder part and all, and the file
// it was read from beside it.
TEST_F(EffectTextures, LoadsTheNamedTextureFromBelowTheEffectsFolder) {
  // The first row has blanks around and inside the name: the outer ones are dropped, the inner one
  // stays. In the second, the recorded name keeps its backslash while the path on disk uses a
  // slash.
  const struct {
    const char* line;
    const char* recorded;
    const char* source;  // below the effect's folder
  } cases[] = {
      {"TextureFile:   my spark.bmp \t\r\n", "my spark.bmp", "my spark.bmp"},
      {"TextureFile: sub\\t.bmp\r\n", "sub\\t.bmp", "sub/t.bmp"},
      {"TextureFile: sub/t.bmp\n", "sub/t.bmp", "sub/t.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(LoadBody(c.line));
    EXPECT_EQ(System.TextureFile, c.recorded);
    // The recorded name is what gets saved again; this is the full path where the image was found.
    EXPECT_EQ(System.TextureSource, Dir.Path.string() + "/" + c.source);
    EXPECT_EQ(System.Texture.Width, 5);
  }
}

// Counts the texture objects the reader makes.
class CountingBackend : public TextureBackend {
 public:
  // Counting before assigning gives each texture a nonzero name, the first being 1.
  void ReplaceTexture(uint32_t& name, const GLTexture&) override { name = ++Uploads; }
  // Uploads is left alone, so it counts the textures made during the load and not those still
  // alive.
  void DeleteTexture(uint32_t& name) override { name = 0; }
  uint32_t Uploads = 0;
};

TEST_F(EffectTextures, TheLastTextureThatLoadsWinsAndEachFileIsReadOnce) {
  std::filesystem::copy_file(kData + "/images/im_info_7x2.bmp", Dir.Path / "wide.bmp");
  // It begins like a bitmap but cannot be decoded, so this file fails after being found, unlike
  // missing.bmp.
  WriteFileBytes(Dir / "broken.bmp", "BM not a bitmap");
  const struct {
    const char* name;
    std::vector<std::string> lines;
    const char* recorded;
    int width;
    // Positions among the texture lines, counted from 1. Failures before the last image that loads
    // are not reported, and a name that fails twice after it is reported at its last place:
    // missing.bmp at 3 and 5 gives only 5.
    std::vector<int> warnedLines;  // texture warnings, in file order
    std::string notLoaded;         // the last line's name when it failed
  } cases[] = {
      {"one good name repeated", std::vector<std::string>(100, "sub/t.bmp"), "sub/t.bmp", 5, {}, ""},
      {"failures after the last good one", {"wide.bmp", "sub/t.bmp", "missing.bmp", "broken.bmp", "missing.bmp"},
       "sub/t.bmp", 5, {4, 5}, "missing.bmp"},
      {"the last good one among repeats", {"sub/t.bmp", "wide.bmp", "sub/t.bmp", "wide.bmp", "broken.bmp"}, "wide.bmp",
       7, {5}, "broken.bmp"},
      {"a name spelled two ways is one file", {"wide.bmp", "sub\\t.bmp", "sub/t.bmp"}, "sub/t.bmp", 5, {}, ""},
      {"the last name loads, an earlier one would not", {"missing.bmp", "wide.bmp"}, "wide.bmp", 7, {}, ""},
      {"nothing loads", {"missing.bmp", "broken.bmp", "missing.bmp"}, "", 0, {2, 3}, "missing.bmp"},
      {"a name too long for a path", {"wide.bmp", std::string(5000, 'x')}, "wide.bmp", 7, {2}, std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    // The bad MaxAge after each texture line draws a warning of its own, so texture warnings have
    // to be fitted in between the others to keep file order.
    for (const std::string& line : c.lines) body += "TextureFile: " + line + "\r\nMaxAge: x\r\n";
    CountingBackend backend;
    // A fresh backend per row makes its count start from 0, and it has to be set before the load
    // to see the upload.
    System.SetTextureBackend(&backend);
    EffectFileDiagnostics diagnostics;
    ASSERT_TRUE(LoadBody(body, &diagnostics));
    // The backend is local to the loop body, so the system must let go of it before the row ends.
    System.SetTextureBackend(nullptr);
    EXPECT_EQ(System.TextureFile, c.recorded);
    EXPECT_EQ(System.Texture.Width, c.width);
    // One upload even when a name occurs 100 times or several images would load; none when the
    // width is 0.
    EXPECT_EQ(backend.Uploads, c.width ? 1u : 0u);
    std::vector<int> warned;
    int previousLine = 0;
    for (const auto& warning : diagnostics.Warnings) {
      EXPECT_GE(warning.Line, previousLine) << "warnings out of file order";
      previousLine = warning.Line;
      if (warning.Text.find("did not load") != std::string::npos) warned.push_back((warning.Line - 2) / 2 + 1);
    }
    EXPECT_EQ(warned, c.warnedLines);
    EXPECT_EQ(diagnostics.TextureNotLoaded, c.notLoaded);
  }
}

// More distinct names than the reader keeps at once: the result stays that
// of the last line whose image loads, and the warnings stay in file order.
TEST_F(EffectTextures, ManyDistinctNamesGiveTheSameResult) {
  std::filesystem::copy_file(kData + "/images/im_info_7x2.bmp", Dir.Path / "wide.bmp");
  std::string body = "TextureFile: wide.bmp\n";
  // The names are m0 to m2999, all different and all missing, except that number 1500 is replaced
  // by an image that exists.
  for (int i = 0; i < 3000; ++i) body += "TextureFile: " + std::string(i == 1500 ? "sub/t.bmp" : "m" + std::to_string(i)) + "\n";
  EffectFileDiagnostics diagnostics;
  ASSERT_TRUE(LoadBody(body, &diagnostics));
  EXPECT_EQ(System.TextureFile, "sub/t.bmp");
  EXPECT_EQ(System.Texture.Width, 0) << "the names after it failed last";
  EXPECT_EQ(diagnostics.TextureNotLoaded, "m2999");
  // At least the 1499 missing names after sub/t.bmp are warned about; the
  // first 1000 warnings are kept, in file order.
  ASSERT_EQ(diagnostics.Warnings.size(), 1000u);
  // 1499 warnings at least, less the 1000 that are kept, leaves 499.
  EXPECT_GE(diagnostics.OmittedWarnings, 499u);
  EXPECT_TRUE(std::is_sorted(diagnostics.Warnings.begin(), diagnostics.Warnings.end(),
                             [](const auto& a, const auto& b) { return a.Line < b.Line; }));
}

TEST_F(EffectTextures, AFileWithATextureLoadsAndSavesToTheSameText) {
  ASSERT_TRUE(LoadBody("NumParticles: 12\r\nTextureFile: my spark.bmp\r\n"));
  const std::string text = FormatEffectText(System);
  EXPECT_NE(text.find("TextureFile: my spark.bmp\r\n"), std::string::npos);
  // The text is written to the same folder, so the name is looked up beside the effect again and
  // finds the same image.
  ASSERT_TRUE(LoadBytes(text));
  EXPECT_EQ(FormatEffectText(System), text);
}

TEST_F(EffectTextures, ARelativeEffectPathLooksBesideTheEffect) {
  WriteFileBytes(Dir / "rel.vpe", "PFXA\nTextureFile: my spark.bmp\n");
  // The working folder belongs to the whole process, so it is put back before the ASSERT below can
  // end the test.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(Dir.Path);
  // Without a folder in the path, the image has to be found through "./", which is the temporary
  // folder at this moment.
  const bool loaded = LoadEffectFile(System, "rel.vpe");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(System.TextureFile, "my spark.bmp");
}

}  // namespace
