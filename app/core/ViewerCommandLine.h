#pragma once
// The viewer's own command line, read in main() before the toolkit starts,
// so that a wrong argument is reported the same with or without a display:
//
//   vornidax [--] [EFFECT.vpe]     --help, --version
//
// "--" ends the options (a file named "-x.vpe"). GTK's own options
// (--display, --class, --name, --gtk-module, --g-fatal-warnings) are passed
// on to GTK. An unknown option or a second file name is refused: one line
// saying why and the usage on standard error, exit status 2, no window.

#include <string>
#include <vector>

struct ViewerStart {
  // False: the program ends at once with ExitStatus, after printing Output
  // on standard output and Errors on standard error.
  bool Run = true;
  int ExitStatus = 0;
  std::string Output;
  std::string Errors;
  // The effect to open; empty for a new document.
  std::string EffectFile;
  // The arguments for the toolkit: the program's name, then GTK's options.
  std::vector<std::string> ToolkitArguments;
};

// Reads `argv` (`argc` entries, the program's name first). `versionLine` is
// what --version prints ("vornidax 1.2.0").
ViewerStart ReadViewerCommandLine(int argc, const char* const* argv, const std::string& versionLine);
