/*
 * Runs the simulate command in a child process and compares what it prints with the same
 * simulation done in this process. ExpectedRun produces the reference lines and keeps its particle
 * system in the final state, which ExpectDumpMatches then holds against the dumped slots. Both
 * sides must start from the same random state and use the same number of updates and elapsed time,
 * or the texts differ. The later tests cover the fingerprint, the help, and the exit statuses: 2
 * for bad arguments or unreadable effects, 1 when the run itself fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kNewDocumentFile = std::string(VORNIDAX_TEST_DATA) + "/effects/new_document.vpe";
const std::string kCliData = VORNIDAX_CLI_TEST_DATA;

// The run the command must reproduce, done here with the library: the
// new-document effect, the fitted camera's basis, a fresh random sequence.
struct ExpectedRun {
  // Left as it stands after the last update, which is the state a dump describes.
  ParticleSystem system;
  // One entry per update: index from 1, steps taken, living particles, separated by single spaces.
  std::vector<std::string> lines;

  ExpectedRun(uint32_t updates, uint32_t elapsed) {
    // The sequence is shared by the whole test process, so it is reset before anything can draw
    // from it; otherwise a second ExpectedRun would go on where an earlier one stopped.
    SetRandomState(1);
    system.NumParticles = 300;
    system.NumInitialParticles = 30;
    system.SetGenerationVariation(Vec3(10, 10, 10));
    system.UseGenerationVariation = true;
    system.SetSize(Vec3(20, 20, 20));
    const double r = system.HalfSize().Length();
    // The vector runs from a point on the positive x axis, 2r out, to the origin, with z as the
    // second axis. It depends on r, so the size has to be set first.
    system.SetViewOrientation(Vec3(0, 0, 0) - Vec3(2 * r, 0, 0), Vec3(0, 0, 1));
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // restart is recorded and the run goes on.
    EXPECT_TRUE(system.Restart());
    for (uint32_t i = 1; i <= updates; ++i) {
      const int32_t steps = system.Update(elapsed);
      // The living count is taken after Update, so it includes that update's births and deaths.
      lines.push_back(std::to_string(i) + " " + std::to_string(steps) + " " +
                      std::to_string(system.CountLivingParticles()));
    }
  }
};

// Checks dump lines against the pool: slot, age, then six numbers that must
// read back as exactly the particle's values.
void ExpectDumpMatches(const std::vector<std::string>& dump, const ParticleSystem& s) {
  // Fatal, because the loop below uses the dump's index to reach into the pool.
  ASSERT_EQ(dump.size(), s.PoolSize());
  for (size_t i = 0; i < dump.size(); ++i) {
    std::istringstream in(dump[i]);
    size_t slot = 0;
    uint32_t age = 0;
    // Kept as text so that each number can be both converted and have its digits counted.
    std::string numbers[6];
    in >> slot >> age;
    for (std::string& n : numbers) in >> n;
    ASSERT_FALSE(in.fail()) << dump[i];
    EXPECT_EQ(slot, i);
    const Particle& p = s.ParticleAt(i);
    EXPECT_EQ(age, p.Age);
    const double expected[6] = {p.Position.x, p.Position.y, p.Position.z,
                                p.Previous.x, p.Previous.y, p.Previous.z};
    for (int k = 0; k < 6; ++k) {
      // Compared exactly, not within a tolerance: the printed text has to identify the very same
      // double.
      EXPECT_EQ(std::strtod(numbers[k].c_str(), nullptr), expected[k]) << dump[i];
      // At most 17 significant digits (leading zeros are not significant).
      size_t digits = 0;
      // The exponent is cut off first, as its digits do not count. For example 0.0125 gives 3, and
      // 1.050e-07 gives 4, since zeros after the first nonzero digit count.
      for (char ch : numbers[k].substr(0, numbers[k].find('e'))) {
        if (ch >= '1' && ch <= '9') digits += 1;
        else if (ch == '0' && digits > 0) digits += 1;
      }
      EXPECT_LE(digits, 17u) << numbers[k];
    }
  }
}

}  // namespace

TEST(SimulateCommand, DefaultRunIsTheNewDocumentEffect) {
  const CliResult r = RunCli({"simulate"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Without options the command has to behave as 200 updates of 50 each.
  const ExpectedRun expected(200, 50);
  EXPECT_EQ(SplitLines(r.out), expected.lines);
  EXPECT_EQ(r.err, "");
}

TEST(SimulateCommand, DumpToStandardOutput) {
  const CliResult r = RunCli({"simulate", "--updates", "7", "--elapsed", "30", "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const ExpectedRun expected(7, 30);
  std::vector<std::string> lines = SplitLines(r.out);
  // The update lines come first, then one line for each of the 300 pool slots.
  ASSERT_EQ(lines.size(), 7u + 300u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), expected.lines);
  ExpectDumpMatches(std::vector<std::string>(lines.begin() + 7, lines.end()), expected.system);
}

TEST(SimulateCommand, DumpToFileAndEffectFromFile) {
  TempDir dir;
  const std::string dumpPath = dir / "simulate-dump.txt";
  const CliResult r = RunCli({"simulate", kNewDocumentFile, "--dump", dumpPath, "--updates", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The saved new-document effect runs exactly like the built-in one.
  const ExpectedRun expected(20, 50);
  // With the dump going to a file, standard output holds the update lines alone.
  EXPECT_EQ(SplitLines(r.out), expected.lines);
  ExpectDumpMatches(SplitLines(ReadFileBytes(dumpPath)), expected.system);
}

// The fingerprint closes every line; a fresh process reaches the state the
// timeline test pins for the new-document effect after 100 periods.
TEST(SimulateCommand, HashEndsEveryLine) {
  const CliResult r = RunCli({"simulate", "--updates", "100", "--hash"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const ExpectedRun expected(100, 50);
  const std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_EQ(lines.size(), 100u);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Everything before the last space must equal the line printed without --hash.
    const size_t space = lines[i].rfind(' ');
    EXPECT_EQ(lines[i].substr(0, space), expected.lines[i]);
    EXPECT_EQ(lines[i].size() - space - 1, 16u) << lines[i];
    EXPECT_EQ(lines[i].find_first_not_of("0123456789abcdef", space + 1), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines[99].substr(lines[99].size() - 16), "3ceb930d597313e0");
  // The update before must differ, so a fingerprint that ignores the state would not pass.
  EXPECT_NE(lines[98].substr(lines[98].size() - 16), "3ceb930d597313e0");
}

TEST(SimulateCommand, HelpDescribesTheOutput) {
  const CliResult r = RunCli({"simulate", "--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("index counting from 1"), std::string::npos) << r.out;
}

TEST(SimulateCommand, ZeroUpdatesPrintNothing) {
  const CliResult r = RunCli({"simulate", "--updates", "0"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

TEST(SimulateCommand, BadArgumentsAndUnreadableFiles) {
  // 4294967296 is one more than 32 unsigned bits can hold, and the last case names a folder
  // instead of a file.
  const std::vector<std::vector<std::string>> cases = {
      {"simulate", "--updates"},
      {"simulate", "--updates", "-1"},
      {"simulate", "--updates", "12x"},
      {"simulate", "--updates", "4294967296"},
      {"simulate", "--elapsed", ""},
      {"simulate", "--dump"},
      {"simulate", "--frames", "3"},
      {"simulate", kNewDocumentFile, kNewDocumentFile},
      {"simulate", kCliData + "/does_not_exist.vpe"},
      {"simulate", kCliData + "/lowercase_magic.vpe"},
      {"simulate", kCliData},
  };
  for (const auto& args : cases) {
    const CliResult r = RunCli(args);
    SCOPED_TRACE(args.back());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
  }
}

// A pool far beyond the machine's memory is refused with a message.
TEST(SimulateCommand, PoolThatCannotBeAllocated) {
  const CliResult r = RunCli({"simulate", kCliData + "/huge_pool.vpe"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
}

TEST(SimulateCommand, UnwritableDumpFails) {
  // The arguments themselves are valid here, hence status 1 and not 2.
  const CliResult r = RunCli({"simulate", "--updates", "1", "--dump", kCliData + "/no_such_dir/dump.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
}
