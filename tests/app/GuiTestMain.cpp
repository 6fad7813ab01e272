// Starts the real program in-process, then runs the GUI tests on its GUI
// thread (see GuiHarness.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "GuiHarness.h"
#include "app/CQuasmirApp.h"
#include "app/CQuasmirView.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // A fresh profile: the recent-file list starts empty.
  const std::string config = gui::TempDir() + "/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  // Tests run in a folder of their own, so that opened files are never in
  // the current folder unless a test puts them there.
  std::filesystem::current_path(gui::TempDir());

  // A failed wx assertion would open a dialog and wait: fail the test instead.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& function,
                        const wxString& condition, const wxString& message) {
    ADD_FAILURE() << "wx assertion " << condition << " (" << message << ") in " << function
                  << " at " << file << ":" << line;
  });
  auto* app = new CQuasmirApp;
  app->m_tickSource = &gui::TestTickCount;
  wxApp::SetInstance(app);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "cannot start wxWidgets (no display?)\n");
    return 1;
  }
  if (!wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  gui::PumpUntil([] { return gui::View().FramesDrawn() > 0; }, 10000);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  // The program's windows and GL context go with the process; the test
  // folder is removed first, since _Exit runs no clean-up.
  std::error_code ignored;
  std::filesystem::remove_all(gui::TempDir(), ignored);
  std::_Exit(result);
}
