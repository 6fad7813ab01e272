#pragma once
// The program (VORNIDAX_PROGRAM) as a separate process on the test's X
// server, for what happens at start-up and at exit: the command line, the
// settings it restores and keeps.
//
//   ProgramStart start;
//   start.Arguments = {"--", "-x.vpe"};
//   const pid_t pid = StartProgram(start);
//   const unsigned long window = ProgramWindow(pid);   // 0: none appeared
//   ... WaitForExit(pid, 5000) ...

#include <sys/types.h>

#include <string>
#include <vector>

#include <wx/gdicmn.h>

namespace gui {

struct ProgramStart {
  std::vector<std::string> Arguments;  // after the program's name
  // XDG_CONFIG_HOME of the program; the test's own when empty.
  std::string ConfigHome;
  // False: started without DISPLAY.
  bool WithDisplay = true;
  // Files that take its standard output and error; inherited when empty.
  std::string OutputFile;
  std::string ErrorFile;
};

pid_t StartProgram(const ProgramStart& start);
// Waits for the process to end; its exit status (128 when a signal ended
// it), or -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t pid, int timeoutMs);
// Ends the process with SIGTERM and waits for it.
void StopProgram(pid_t pid);
// The X window of the process's main window once it is shown; 0 when none
// appeared within `timeoutMs`.
unsigned long ProgramWindow(pid_t pid, int timeoutMs = 10000);
// Where a top-level window is on the screen and how large it is.
wxRect WindowGeometry(unsigned long window);

}  // namespace gui
