// vornidax-cli new, normalize and info.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"

namespace {

// Ends in a slash, so file names are added directly.
const std::string kEffects = std::string(VORNIDAX_TEST_DATA) + "/effects/";

TEST(NewCommand, WritesTheNewDocumentEffectByteForByte) {
  TempDir dir;
  const CliResult result = RunCli({"new", dir / "n.vpe"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Comparing bytes also covers line ends, key order and the form of the numbers.
  EXPECT_EQ(ReadFileBytes(dir / "n.vpe"), ReadFileBytes(kEffects + "new_document.vpe"));
}

// A word that looks like an option is never taken for a file name.
TEST(EffectCommands, OptionsAreNotFileNames) {
  TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  // The command inherits this empty folder as its working folder, so a file wrongly created under
  // a name such as "--out" would turn up here and fail the is_empty check below.
  std::filesystem::current_path(dir.Path);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Help wins with status 0 even after a file name; an option the command does not know gives 2.
  const Case cases[] = {
      {{"new", "--help"}, 0},
      {{"info", "-h"}, 0},
      {{"normalize", "in.vpe", "--help"}, 0},
      {{"new", "--out"}, 2},
      {{"new", "--png"}, 2},  // texture's option belongs to texture alone
      {{"normalize", "-x", "out.vpe"}, 2},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << result.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  std::filesystem::current_path(before);
}

TEST(NormalizeCommand, WritesTheCanonicalForm) {
  TempDir dir;
  // Reverse order, LF endings, blank lines and extra white space.
  std::string loose = "PFXA and more words\n";
  // SplitLines cuts at '\n' and leaves the '\r', which the loop below takes off to get plain LF
  // endings.
  const auto lines = SplitLines(ReadFileBytes(kEffects + "new_document.vpe"));
  for (size_t i = lines.size(); i-- > 1;) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Starting with the line end gives a blank line after the header and leaves the last line
    // without one. Each line gets two spaces in front and a tab behind.
    loose += "\n  " + line + "\t";
  }
  WriteFileBytes(dir / "loose.vpe", loose);
  const CliResult result = RunCli({"normalize", dir / "loose.vpe", dir / "out.vpe"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(dir / "out.vpe"), ReadFileBytes(kEffects + "new_document.vpe"));
}

// normalize copies nothing: the texture's name keeps its folder part while
// that still finds the texture from OUT's folder, and a warning says when
// OUT's texture will not be found.
TEST(NormalizeCommand, KeepsTheTextureNameThatFindsItOrWarns) {
  TempDir dir;
  const std::string image = std::string(VORNIDAX_TEST_DATA) + "/images/im_raw24_top_left_5x3.tga";
  // The four folders are the places OUT may go: beside the texture's folder, beside an identical
  // copy of it, where there is no texture, and where a different file has its name.
  for (const char* folder : {"fx/sub", "same/sub", "other", "differs"})
    std::filesystem::create_directories(dir.Path / folder);
  std::filesystem::copy_file(image, dir / "fx/sub/t.tga");
  std::filesystem::copy_file(image, dir / "same/sub/t.tga");
  WriteFileBytes(dir / "differs/t.tga", "not the same");
  std::string text = ReadFileBytes(kEffects + "new_document.vpe");
  // The effect ends in "TextureFile: " with no name, so its last space is where the name goes; the
  // line end after it stays. replace changes `text` itself, so the next line starts from the text
  // that already names sub/t.tga.
  WriteFileBytes(dir / "fx/in.vpe", text.replace(text.rfind(' '), 1, " sub/t.tga"));
  // The last space is again the one before the name, and everything from there to the end is
  // replaced, so the line end must be given anew.
  WriteFileBytes(dir / "fx/lost.vpe", text.replace(text.rfind(' '), std::string::npos, " missing.tga\r\n"));
  const struct {
    std::string in, out;
    std::string textureLine;
    std::string warning;  // "" for none
  } cases[] = {
      {"fx/in.vpe", "fx/out.vpe", "sub/t.tga", ""},
      {"fx/in.vpe", "same/out.vpe", "sub/t.tga", ""},
      {"fx/in.vpe", "other/out.vpe", "t.tga",
       "texture t.tga will not be found from " + (dir / "other") + ": copy " + (dir / "fx/sub/t.tga") + " there"},
      {"fx/in.vpe", "differs/out.vpe", "t.tga",
       "texture t.tga will not be found from " + (dir / "differs") + ": the t.tga there is not " +
           (dir / "fx/sub/t.tga")},
      {"fx/lost.vpe", "fx/lost-out.vpe", "", "texture missing.tga did not load; " + (dir / "fx/lost-out.vpe") +
                                                 " names none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const CliResult result = RunCli({"normalize", dir / c.in, dir / c.out});
    // A texture that will not be found is a warning, not a failure, so the status stays 0.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, c.warning.empty() ? "" : "vornidax-cli normalize: warning: " + c.warning + "\n");
    // The line ends on both sides make the whole line match; without them an empty name would
    // match any name.
    EXPECT_NE(ReadFileBytes(dir / c.out).find("\r\nTextureFile: " + c.textureLine + "\r\n"), std::string::npos);
  }
  // The one entry is out.vpe: the texture was not copied along.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "other"), {}), 1);
  // The different file of the same name was not overwritten.
  EXPECT_EQ(ReadFileBytes(dir / "differs/t.tga"), "not the same");
}

TEST(InfoCommand, PrintsTheParametersAndWarnsWithLineNumbers) {
  const CliResult result = RunCli({"info", kEffects + "info_warnings.vpe"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto lines = SplitLines(result.out);
  // The 27 parameters come first, so warnings start at index 27.
  ASSERT_GE(lines.size(), 27u);
  EXPECT_EQ(lines[0], "NumParticles: 0");
  // The value printed is the one in use after clamping: the file says 9 0 0, but a size of 4
  // reaches just 2 from the centre.
  EXPECT_EQ(lines[10], "GenerationOrigin: 2 0 0");
  EXPECT_EQ(lines[26], "TextureFile: ");
  // The reader's warnings come first, in line order (3, 8). The checks of the values follow in an
  // order of their own (2, 5, 7, 9, 4), each still naming the line its value came from.
  const std::vector<std::string> expected = {
      "warning: line 3: unknown key \"Colour:\"; line ignored",
      "warning: line 8: MaxAge: value \"soon\" is not an unsigned 32-bit number; left unchanged",
      "warning: line 2: NumParticles: 0 particles: the effect shows nothing",
      "warning: line 5: ParticleStartSize: -1 is not positive",
      "warning: line 7: GenerationOrigin: 9 0 0 lies outside the effect (size 4 4 4); it is clamped to 2 0 0",
      "warning: line 9: InitialVariation: 200 degrees is outside 0 to 180",
      "warning: line 4: UpdateStep: 0 ms: the simulation cannot step",
  };
  // The whole rest is compared, so an extra, missing or moved warning fails.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 27, lines.end()), expected);
}

// Values that are finite but overflow once the simulation scales them.
TEST(InfoCommand, WarnsAboutValuesThatOverflowWithTheUpdateStep) {
  TempDir dir;
  // Each number fits a double, whose largest value is about 1.8e308. End size less start size is
  // 2e308, which does not fit, and neither does a strength of 1e308 multiplied by the step, be it
  // 10 s or 10,000 ms. LineAttractorStrength at 1e300 has room to spare and gets no warning.
  WriteFileBytes(dir / "overflow.vpe",
                 "PFXA\r\nNumParticles: 10\r\nUpdateStep: 10000\r\nParticleStartSize: -1e308\r\n"
                 "ParticleEndSize: 1e308\r\nAttractorStrength: 1e308\r\nLineAttractorStrength: 1e300\r\n");
  const CliResult result = RunCli({"info", dir / "overflow.vpe"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto lines = SplitLines(result.out);
  ASSERT_GE(lines.size(), 27u);
  const std::vector<std::string> expected = {
      "warning: line 4: ParticleStartSize: -1e+308 is not positive",
      "warning: line 5: ParticleEndSize: minus ParticleStartSize is not finite: particles cannot be sized by age",
      "warning: line 6: AttractorStrength: overflows with the update step of 10000 ms: the particles it moves leave "
      "the effect at once",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 27, lines.end()), expected);
}

// The appearance keys in a loose form: normalize writes them after the
// texture line in their order, info lists them and warns about a bad one.
TEST(EffectCommands, NormalizeAndInfoCarryTheAppearanceKeys) {
  TempDir dir;
  WriteFileBytes(dir / "look.vpe",
                 "PFXA\nSpin:\t0 360  -30 30\nFlipbook: 4 4 0\nNumParticles: 300\nSizeOverLife: 0 1 1 3 more\n"
                 "ColorOverLife: 0 1 1 1 1 1 1 0 0 0\nFlipbookRandomStart: true\nFlipbook: 4 4\n");
  const std::vector<std::string> appearance = {
      "ColorOverLife: 0 1 1 1 1 1 1 0 0 0", "SizeOverLife: 0 1 1 3", "Flipbook: 4 4 0",
      "FlipbookRandomStart: true", "Spin: 0 360 -30 30"};
  const CliResult normalized = RunCli({"normalize", dir / "look.vpe", dir / "out.vpe"});
  EXPECT_EQ(normalized.exitCode, 0) << normalized.err;
  const auto written = SplitLines(ReadFileBytes(dir / "out.vpe"));
  // The header, 27 parameters and 5 appearance keys make 33 lines.
  ASSERT_EQ(written.size(), 33u);
  // The header takes index 0, so the texture is at 27 and the appearance keys start at 28.
  // SplitLines leaves the '\r' of the CRLF endings in place.
  EXPECT_EQ(written[27], "TextureFile: \r");
  for (size_t i = 0; i < appearance.size(); ++i) EXPECT_EQ(written[28 + i], appearance[i] + "\r");

  const CliResult info = RunCli({"info", dir / "look.vpe"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  const auto lines = SplitLines(info.out);
  // Also 33, but made up otherwise: info prints no header, so the appearance keys start at 27 and
  // the one warning comes last.
  ASSERT_EQ(lines.size(), 33u) << info.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 27, lines.begin() + 32), appearance);
  EXPECT_EQ(lines[32], "warning: line 8: Flipbook: needs columns, rows and frames per second; line ignored");
}

TEST(InfoCommand, TheNewDocumentHasNoWarnings) {
  const CliResult result = RunCli({"info", kEffects + "new_document.vpe"});
  EXPECT_EQ(result.exitCode, 0);
  // Just the 27 parameters: a warning or an appearance key would add a line.
  EXPECT_EQ(SplitLines(result.out).size(), 27u) << result.out;
}

TEST(EffectCommands, ExitCodesForFailuresAndBadArguments) {
  TempDir dir;
  WriteFileBytes(dir / "not_effect.vpe", "pfxa\n");
  ASSERT_EQ(mkfifo((dir / "pipe.vpe").c_str(), 0600), 0);
  // Status 2 is for bad arguments and for input that cannot be loaded, 1 for output that cannot be
  // written. A folder given as OUT is therefore 1, while the same folder as input is 2.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;  // part of the one line on stderr
  } cases[] = {
      {{"info", dir / "missing.vpe"}, 2, "No such file"},
      {{"info", dir / "not_effect.vpe"}, 2, "not an effect file: it does not begin with PFXA"},
      {{"info", dir.Path.string()}, 2, "Is a directory"},
      {{"info", dir / "pipe.vpe"}, 2, "not a regular file"},  // without waiting for a writer
      {{"normalize", dir / "not_effect.vpe", dir / "out.vpe"}, 2, "does not begin with"},
      {{"normalize", kEffects + "new_document.vpe", dir / "missing/out.vpe"}, 1, "cannot write"},
      {{"new", dir.Path.string()}, 1, "cannot write"},
      {{"info"}, 2, "usage"},
      {{"info", "a.vpe", "b.vpe"}, 2, "usage"},
      {{"normalize", "a.vpe"}, 2, "usage"},
      {{"new"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    // Some cases have the command's name alone, so the second word is looked at only when there is
    // one.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The reason is a single line, for usage errors too.
    EXPECT_EQ(SplitLines(result.err).size(), 1u) << result.err;
  }
  // normalize reads its input before it writes: the refused file left no out.vpe behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path / "out.vpe"));
}

}  // namespace
