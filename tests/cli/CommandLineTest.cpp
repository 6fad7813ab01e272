// What every command shares: --help and --version, the reader's reason on a
// failed load, decimal numbers, bounded warnings, and memory failures.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/ArgumentValues.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"
#include "version.h"

namespace {

const std::vector<std::string> kCommands = {"simulate", "new", "normalize", "info", "texture", "render"};

// compare looks at no more than start.size() characters, and a text shorter than `start` is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(CommandLine, EveryCommandHasHelpAndTheProgramHasAVersion) {
  for (const std::string& command : kCommands) {
    SCOPED_TRACE(command);
    const CliResult result = RunCli({command, "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(StartsWith(result.out, "usage: vornidax-cli " + command + " ")) << result.out;
    EXPECT_NE(result.out.find("Exit status: 0 success, 1 the work failed"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The line end and two spaces before the name, and the space after it, make sure a whole entry
  // is found and not a word inside another line.
  for (const std::string& command : kCommands)
    EXPECT_NE(help.out.find("\n  vornidax-cli " + command + " "), std::string::npos) << help.out;

  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vornidax-cli " VORNIDAX_VERSION "\n");
}

// Bad usage gives status 2 and the usage on standard error. For --fast just the prefix is checked,
// which leaves the wording about options open.
TEST(CommandLine, NoCommandOrAnUnknownOne) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "vornidax-cli: no command given"},
      {{"frobnicate"}, "vornidax-cli: unknown command 'frobnicate'"},
      {{"--fast"}, "vornidax-cli: "},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(StartsWith(result.err, c.message)) << result.err;
    EXPECT_NE(result.err.find("usage: vornidax-cli COMMAND"), std::string::npos) << result.err;
  }
}

// Every command that loads an effect says why it did not load, with status 2.
TEST(CommandLine, AnEffectThatDoesNotLoadGivesTheReadersReason) {
  TempDir dir;
  // Lower-case "pfxa" shows that the first line is matched by case.
  WriteFileBytes(dir / "not_effect.vpe", "pfxa\n");
  const std::string path = dir / "not_effect.vpe";
  const std::vector<std::vector<std::string>> cases = {
      {"simulate", path},
      {"render", path, "--out", dir / "frames"},
      {"info", path},
      {"normalize", path, dir / "out.vpe"},
  };
  // args[0] is the command's name, which the message must repeat after the program's.
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "vornidax-cli " + args[0] + ": cannot load " + path +
                              ": not an effect file: it does not begin with PFXA\n");
  }
}

// Numbers are decimal whatever they start with: "010" is ten, not eight.
TEST(CommandLine, NumbersAreDecimal) {
  // simulate prints a line for each update, so the line count shows how the number was read: ten,
  // where octal would give eight.
  EXPECT_EQ(SplitLines(RunCli({"simulate", "--updates", "010"}).out).size(), 10u);
  EXPECT_EQ(RunCli({"simulate", "--updates", "0x10"}).exitCode, 2);
}

TEST(ArgumentValues, AcceptOnlyTheWholeText) {
  struct Case {
    const char* text;
    bool wholeNumber;  // from 1 to 100
  };
  // Both ends of the range, 1 and 100, are allowed, and so are leading zeros. Signs, spaces,
  // trailing letters and hexadecimal are refused. The last number has twenty digits and is too
  // large for 64 bits, so it must be refused and not wrapped round into the range.
  const Case numbers[] = {{"1", true}, {"100", true}, {"007", true}, {"0", false}, {"101", false},
                          {"", false}, {"+5", false}, {"-5", false}, {" 5", false}, {"5 ", false},
                          {"5x", false}, {"0x5", false}, {"99999999999999999999", false}};
  for (const Case& c : numbers) EXPECT_EQ(ParseWholeNumber(c.text, 1, 100).has_value(), c.wholeNumber) << c.text;
  EXPECT_EQ(ParseWholeNumber("007", 1, 100), 7u);

  // 4096 is the largest side allowed, so 4097x1 fails on its width. The separator is a lower-case
  // x, and a side of zero is refused.
  const auto size = ParsePixelSize("640x480", 4096);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->Width, 640);
  EXPECT_EQ(size->Height, 480);
  for (const char* bad : {"640x", "x480", "640*480", "0x480", "4097x1", "640x480x2", "640X480"})
    EXPECT_FALSE(ParsePixelSize(bad, 4096)) << bad;

  // Either case of letter is read: C0 is 192 and Ff is 255. "+0C0C0" and "0xC0C0" have the right
  // length of six, so a check of the length alone would let them through.
  EXPECT_EQ(ParseHexColour("C0c0Ff"), (std::array<uint8_t, 3>{192, 192, 255}));
  for (const char* bad : {"C0C0C", "C0C0C0C", "G0C0C0", "+0C0C0", "0xC0C0"}) EXPECT_FALSE(ParseHexColour(bad)) << bad;

  // Exponents and fractions are allowed: 1e1 is 10. There must be exactly two numbers, and finite
  // ones: "inf" is refused, and so is 1e999, which is beyond a double.
  const auto orbit = ParseOrbit("1e1,-2.5");
  ASSERT_TRUE(orbit);
  EXPECT_EQ(orbit->Horizontal, 10);
  EXPECT_EQ(orbit->Vertical, -2.5);
  for (const char* bad : {"10", "10,", ",10", "inf,0", "1,2,3", "1e999,0", "a,b"}) EXPECT_FALSE(ParseOrbit(bad)) << bad;
}

// A file of junk lines: info keeps the first 1,000 warnings and counts the
// rest, in memory that does not grow with the file.
TEST(InfoCommand, KeepsTheFirstThousandWarningsAndCountsTheRest) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
  TempDir dir;
  {
    // The inner block ends the stream's life, so the file is complete on disk before the command
    // reads it.
    std::ofstream junk(dir / "junk.vpe", std::ios::binary);
    junk << "PFXA\n";
    for (int i = 0; i < 500000; ++i) junk << "junk" << i << " and more words on the line\n";
  }
  // The limit is 64 MiB beyond what the command needs to start. The file has 500,000 junk lines,
  // about 19 MB, and each earns a warning.
  const CliResult result = RunCli({"info", dir / "junk.vpe"}, uint64_t{64} << 20);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = SplitLines(result.out);
  ASSERT_GE(lines.size(), 27u + 1001u);
  EXPECT_EQ(lines[27], "warning: line 2: unknown key \"junk0\"; line ignored");
  EXPECT_EQ(lines[27 + 999], "warning: line 1001: unknown key \"junk999\"; line ignored");
  // 500,000 lines less the 1,000 kept. Warnings about the values follow this count and are not
  // swallowed by the cap.
  EXPECT_EQ(lines[27 + 1000], "... and 499,000 more");
  EXPECT_TRUE(StartsWith(lines[27 + 1001], "warning: NumParticles:")) << lines[27 + 1001];
}

// A run-length encoded TGA of 8000 x 8000 pixels (183 MiB) in 2 MB: it loads
// under the limit, but the upside-down copy for --png does not fit beside it.
TEST(CommandLine, AnAllocationFailureIsReportedWithStatus1) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
  TempDir dir;
  constexpr int kSide = 8000;
  std::string tga(18, '\0');
  tga[2] = 10;  // run-length encoded true colour
  // Width is in bytes 12 and 13 and height in 14 and 15, low byte first: 8000 is 0x1F40, so 0x40
  // and then 0x1F.
  tga[12] = tga[14] = static_cast<char>(kSide & 0xff);
  tga[13] = tga[15] = static_cast<char>(kSide >> 8);
  tga[16] = 24;
  // The top bit marks a run and the other seven hold its length less one, so 127 stands for 128
  // pixels. Three colour bytes follow.
  const std::string packet = {static_cast<char>(0x80 | 127), 10, 20, 30};  // 128 pixels of one colour
  // 64,000,000 pixels make exactly 500,000 packets of 4 bytes. A row is 62.5 packets long, so runs
  // cross from one row into the next.
  for (int i = 0; i < kSide * kSide / 128; ++i) tga += packet;
  WriteFileBytes(dir / "big.tga", tga);

  // 300 MiB holds one image of 183 MiB but not two, which need 366 MiB.
  const CliResult result = RunCli({"texture", dir / "big.tga", "--png", dir / "big.png"}, uint64_t{300} << 20);
  // Status 1 says the work failed; 2 would blame the arguments or the input.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "vornidax-cli texture: out of memory\n");
}

}  // namespace
