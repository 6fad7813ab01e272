/*
 * Runs the program as a separate process and watches it from outside, through its exit status and
 * its X window. The child is started with fork and exec, its window is found by process id, and it
 * has to be waited for or stopped at the end so that it is reaped. The waits go through PumpUntil,
 * which keeps the test's own GUI handling events.
 */
#include "GuiProcess.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "GuiHarness.h"

namespace gui {

pid_t StartProgram(const ProgramStart& start) {
  const std::string program = VORNIDAX_PROGRAM;
  const pid_t pid = fork();
  // The parent, or a failed fork with -1, returns here; everything below runs in the child only.
  if (pid != 0) return pid;
  if (!start.ConfigHome.empty()) setenv("XDG_CONFIG_HOME", start.ConfigHome.c_str(), 1);
  if (!start.WithDisplay) unsetenv("DISPLAY");
  auto redirect = [](const std::string& path, int fd) {
    // An empty path leaves the stream as inherited from the test.
    if (path.empty()) return;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0) dup2(file, fd);
  };
  redirect(start.OutputFile, STDOUT_FILENO);
  redirect(start.ErrorFile, STDERR_FILENO);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : start.Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
  // the test process.
  _exit(127);
}

// Returns the exit status, 128 if a signal ended the process, or -1 after a time-out, when it is
// killed and reaped.
int WaitForExit(pid_t pid, int timeoutMs) {
  int result = -1;
  // The test's own program keeps running meanwhile.
  PumpUntil([&] {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return true;
  }, timeoutMs);
  if (result == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return result;
}

void StopProgram(pid_t pid) {
  kill(pid, SIGTERM);
  WaitForExit(pid, 5000);
}

unsigned long ProgramWindow(pid_t pid, int timeoutMs) {
  unsigned long window = 0;
  const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
  PumpUntil([&] {
    FILE* found = popen(search.c_str(), "r");
    if (found == nullptr) return false;
    // Only the first window id is read; no output means no visible window yet, so polling goes on.
    if (std::fscanf(found, "%lu", &window) != 1) window = 0;
    pclose(found);
    return window != 0;
  }, timeoutMs);
  return window;
}

wxRect WindowGeometry(unsigned long window) {
  static Display* display = XOpenDisplay(nullptr);
  XWindowAttributes attributes;
  if (display == nullptr || !XGetWindowAttributes(display, window, &attributes)) return wxRect();
  // The attributes give a position relative to the parent window, so the window's own corner is
  // translated to root coordinates.
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  return wxRect(x, y, attributes.width, attributes.height);
}

}  // namespace gui
