// The program started with a file on its command line, as a separate process
// on this test's X server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GuiHarness.h"

using namespace gui;

namespace {
const std::string kProgram = VORNIDAX_PROGRAM;
const std::string kExamples = VORNIDAX_EXAMPLES;

// The program with `file` on its command line (none when empty) and its
// settings under `configHome` (the test's own when empty).
pid_t StartProgram(const std::string& file, const std::string& configHome = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!configHome.empty()) setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    if (file.empty()) {
      execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(kProgram.c_str(), kProgram.c_str(), file.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  return pid;
}

// Waits for the process to end; its exit status, or -1 when it did not end.
int WaitForExit(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    usleep(20 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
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
