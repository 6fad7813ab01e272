// The program started with a file on its command line, as a separate process
// on this test's X server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "GuiProcess.h"

using namespace gui;

namespace {
const std::string kExamples = VORNIDAX_EXAMPLES;

// The program with `file` on its command line (none when empty) and its
// settings under `configHome` (the test's own when empty).
pid_t StartProgram(const std::string& file, const std::string& configHome = "") {
  ProgramStart start;
  if (!file.empty()) start.Arguments = {file};
  start.ConfigHome = configHome;
  return gui::StartProgram(start);
}
}  // namespace

TEST(GuiCommandLine, NamedEffectOpens) {
  const pid_t pid = StartProgram(kExamples + "/fire.vpe");
  // The window carries the file's name once the effect is open.
  EXPECT_TRUE(Xdotool("search --sync --name \"^fire.vpe - Vornidax$\""));
  kill(pid, SIGTERM);
  WaitForExit(pid, 5000);
}

TEST(GuiCommandLine, EffectThatCannotBeReadEndsTheProgramAfterTheMessage) {
  const std::string missing = TempDir() + "/no-such-effect.vpe";
  const pid_t pid = StartProgram(missing);
  // The message box ("Vornidax") appears; OK ends the program.
  EXPECT_TRUE(Xdotool("search --sync --onlyvisible --name \"^Vornidax$\" windowfocus --sync %1 key --delay 50 Return"));
  const int status = WaitForExit(pid, 10000);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1) << "the program did not end";
}

TEST(GuiCommandLine, ASettingsFileThatCannotBeUsedNeverStopsTheStart) {
  // A FIFO would block the read for ever, /dev/zero would fill the memory,
  // a huge file would make the File menu slow: each is left alone.
  const std::string configHome = TempDir() + "/hostile";
  const std::string settings = configHome + "/Orvandel/Vornidax.conf";
  const struct {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
      {"a 10 MB entry", [](const std::string& path) {
         std::ofstream(path) << "[Recent File List]\nFile1=/" << std::string(10 << 20, 'x') << "\n";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(configHome);
    std::filesystem::create_directories(configHome + "/Orvandel");
    c.make(settings);
    const pid_t pid = StartProgram("", configHome);
    EXPECT_TRUE(Xdotool("search --sync --onlyvisible --name \"^Untitled - Vornidax$\""));
    kill(pid, SIGTERM);
    WaitForExit(pid, 5000);
  }
}

// The viewer's own options are read before the toolkit starts: a wrong one
// ends the program with status 2 before any window, with or without a
// display.
TEST(GuiCommandLine, WrongArgumentsAreRefusedBeforeAnyWindowAppears) {
  const std::string output = TempDir() + "/out.txt";
  const std::string errors = TempDir() + "/err.txt";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // how standard output starts
    std::string err;  // its first line
  } cases[] = {
      {{"--frobnicate"}, 2, "", "vornidax: unknown option --frobnicate"},
      {{kExamples + "/fire.vpe", kExamples + "/smoke.vpe"}, 2, "",
       "vornidax: one effect file at most: " + kExamples + "/smoke.vpe is a second one"},
      {{"-x.vpe"}, 2, "", "vornidax: unknown option -x.vpe"},
      {{"--help"}, 0, "usage: vornidax [--] [EFFECT.vpe]\n", ""},
  };
  for (const bool withDisplay : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.arguments[0] + (withDisplay ? " with a display" : " without a display"));
      ProgramStart start;
      start.Arguments = c.arguments;
      start.WithDisplay = withDisplay;
      start.OutputFile = output;
      start.ErrorFile = errors;
      const pid_t pid = StartProgram(start);
      EXPECT_EQ(WaitForExit(pid, 10000), c.status);
      const std::string out = ReadFile(output);
      const std::string err = ReadFile(errors);
      EXPECT_EQ(out.substr(0, c.out.size()), c.out);
      if (c.out.empty()) {
        EXPECT_EQ(out, "");
      }
      EXPECT_EQ(err.substr(0, err.find('\n')), c.err);
      // The usage follows the error.
      if (!c.err.empty()) {
        EXPECT_NE(err.find("\nusage: vornidax [--] [EFFECT.vpe]\n"), std::string::npos) << err;
      }
    }
  }
}

TEST(GuiCommandLine, TwoDashesEndTheOptionsAndGtksOwnOptionsReachGtk) {
  // The test runs in its own folder: a relative name that starts with "-".
  std::filesystem::copy_file(kExamples + "/fire.vpe", TempDir() + "/-x.vpe");
  const std::string display = std::getenv("DISPLAY");
  const struct {
    std::vector<std::string> arguments;
    bool withDisplay;
    const char* title;
  } cases[] = {
      {{"--", "-x.vpe"}, true, "-x.vpe - Vornidax"},
      // Only GTK's --display tells it where to show the window.
      {{"--display", display, kExamples + "/fire.vpe"}, false, "fire.vpe - Vornidax"},
      {{"--display=" + display}, false, "Untitled - Vornidax"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ProgramStart start;
    start.Arguments = c.arguments;
    start.WithDisplay = c.withDisplay;
    const pid_t pid = StartProgram(start);
    const unsigned long window = ProgramWindow(pid);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(Xdotool("search --sync --name \"^" + std::string(c.title) + "$\""));
    StopProgram(pid);
  }
}
