// The viewer's entry. The command line is read before the toolkit starts,
// so --help, --version and a wrong argument work without a display.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>

#include "app/CQuasmirApp.h"
#include "app/core/ViewerCommandLine.h"
#include "version.h"

namespace {

std::string g_effectFile;

// The application is made inside wxEntry, as wxIMPLEMENT_APP makes it:
// made earlier, it would take the toolkit's start-up errors ("Unable to
// initialize GTK+") into message boxes that cannot be shown.
wxAppConsole* CreateApp() {
  auto* app = new CQuasmirApp;
  app->m_effectFile = g_effectFile;
  return app;
}

}  // namespace

int main(int argc, char** argv) {
  const ViewerStart start = ReadViewerCommandLine(argc, argv, "vornidax " VORNIDAX_VERSION);
  if (!start.Run) {
    std::fputs(start.Output.c_str(), stdout);
    std::fputs(start.Errors.c_str(), stderr);
    return start.ExitStatus;
  }
  g_effectFile = start.EffectFile;
  std::vector<std::string> toolkitArguments = start.ToolkitArguments;
  std::vector<char*> toolkitArgv;
  for (std::string& argument : toolkitArguments) toolkitArgv.push_back(argument.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(toolkitArguments.size());
  wxApp::SetInitializerFunction(CreateApp);
  return wxEntry(toolkitArgc, toolkitArgv.data());
}
