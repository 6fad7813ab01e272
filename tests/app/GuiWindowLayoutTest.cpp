// The window's layout is kept: the main window's place, size and maximised
// state and the properties panel's width come back at the next start, on
// the screen; a panel squeezed by a small window grows back, and only the
// width the user gave it is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/display.h>

#include "GuiHarness.h"
#include "GuiProcess.h"
#include "app/CMainFrame.h"
#include "app/panels/PanelSplitter.h"
#include "app/resources/ResourceIds.h"

using namespace gui;

namespace {

PanelSplitter& Splitter() { return Frame().Splitter(); }
// The panel's width on screen, sash included, as PanelWidth counts it.
int ShownPanelWidth() { return Splitter().GetClientSize().x - Splitter().GetSashPosition(); }

bool ResizeFrame(int width, int height) {
  Frame().SetSize(width, height);
  return PumpUntil([&] { return Frame().GetSize() == wxSize(width, height); }) &&
         PumpUntil([&] { return Splitter().GetSize().x == Frame().GetClientSize().x; });
}

// The settings file's line "key=value" of section `section`, or "".
std::string SettingsLine(const std::string& section, const std::string& key) {
  const std::string text = ReadFile(ProfilePath());
  const size_t start = text.find("[" + section + "]\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n[", start + 1);
  const std::string body = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t at = body.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  return body.substr(at + 1, body.find('\n', at + 1) - at - 1);
}

// The program's settings file in `configHome` as text.
std::string SettingsIn(const std::string& configHome) { return ReadFile(configHome + "/Orvandel/Vornidax.conf"); }

// Ends the program as a user does, by File > Exit with the keys.
bool ExitByTheMenu(unsigned long window, pid_t pid) {
  const std::string focus = "windowfocus --sync " + std::to_string(window);
  return Xdotool(focus + " key --delay 100 alt+f x") && WaitForExit(pid, 10000) == 0;
}

}  // namespace

TEST(GuiWindowLayout, ASqueezedPanelGrowsBackAndKeepsTheWidthTheUserGaveIt) {
  ASSERT_TRUE(Frame().PropertiesPanelShown());
  ASSERT_TRUE(ResizeFrame(1000, 600));
  EXPECT_EQ(ShownPanelWidth(), 320);
  // Too small a window squeezes the panel; the view keeps its least width.
  ASSERT_TRUE(ResizeFrame(300, 600));
  EXPECT_LT(ShownPanelWidth(), 320);
  EXPECT_GE(Splitter().GetSashPosition(), PanelSplitter::kMinPaneWidth);
  // Kept now, the width is still the one the user gave.
  Command(ID_VIEW_PROPERTIES);
  Command(ID_VIEW_PROPERTIES);
  EXPECT_EQ(SettingsLine("Properties Panel", "Width"), "Width=320");
  // The panel grows back with the window.
  ASSERT_TRUE(ResizeFrame(1100, 600));
  EXPECT_EQ(ShownPanelWidth(), 320);

  // Dragging the sash 100 pixels to the left gives the panel a new width.
  const wxPoint sash = Splitter().GetScreenPosition() +
                       wxPoint(Splitter().GetSashPosition() + Splitter().GetSashSize() / 2, 200);
  const std::string at = std::to_string(sash.x) + " " + std::to_string(sash.y);
  ASSERT_TRUE(Xdotool("mousemove " + at + " mousedown 1 mousemove_relative --sync -- -50 0 "
                      "mousemove_relative --sync -- -50 0 mouseup 1"));
  EXPECT_TRUE(PumpUntil([] { return ShownPanelWidth() == 420; })) << ShownPanelWidth();
  EXPECT_EQ(Splitter().PanelWidth(), 420);
  ASSERT_TRUE(ResizeFrame(500, 600));
  ASSERT_TRUE(ResizeFrame(1100, 600));
  EXPECT_EQ(ShownPanelWidth(), 420);
  Command(ID_VIEW_PROPERTIES);
  EXPECT_EQ(SettingsLine("Properties Panel", "Width"), "Width=420");
  // Shown again with its width.
  Command(ID_VIEW_PROPERTIES);
  PumpPending();
  EXPECT_EQ(ShownPanelWidth(), 420);
}

TEST(GuiWindowLayout, TheWindowComesBackWhereItWasLeft) {
  const std::string configHome = TempDir() + "/layout";
  ProgramStart start;
  start.ConfigHome = configHome;
  pid_t pid = StartProgram(start);
  unsigned long window = ProgramWindow(pid);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Xdotool("windowsize --sync " + std::to_string(window) + " 900 650"));
  ASSERT_TRUE(Xdotool("windowmove --sync " + std::to_string(window) + " 100 80"));
  ASSERT_TRUE(ExitByTheMenu(window, pid));
  const std::string settings = SettingsIn(configHome);
  EXPECT_NE(settings.find("[Main Window]\nX=100\nY=80\nWidth=900\nHeight=650\nMaximized=0\n"), std::string::npos)
      << settings;

  pid = StartProgram(start);
  window = ProgramWindow(pid);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(PumpUntil([&] { return WindowGeometry(window) == wxRect(100, 80, 900, 650); }))
      << WindowGeometry(window).x << "," << WindowGeometry(window).y << " " << WindowGeometry(window).width
      << "x" << WindowGeometry(window).height;
  StopProgram(pid);
}

TEST(GuiWindowLayout, AWindowKeptBeyondTheScreenComesBackOnIt) {
  const wxRect screen = wxDisplay(0u).GetClientArea();
  const std::string configHome = TempDir() + "/beyond";
  const struct {
    const char* kept;
    wxRect expected;
  } cases[] = {
      // Larger than the screen: the whole screen.
      {"X=-50\nY=-20\nWidth=5000\nHeight=4000\n", screen},
      // On a monitor unplugged since: moved onto this one.
      {"X=3000\nY=2500\nWidth=800\nHeight=600\n",
       wxRect(screen.GetRight() + 1 - 800, screen.GetBottom() + 1 - 600, 800, 600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    std::filesystem::create_directories(configHome + "/Orvandel");
    WriteFile("beyond/Orvandel/Vornidax.conf", std::string("[Main Window]\n") + c.kept + "Maximized=0\n");
    ProgramStart start;
    start.ConfigHome = configHome;
    const pid_t pid = StartProgram(start);
    const unsigned long window = ProgramWindow(pid);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(PumpUntil([&] { return WindowGeometry(window) == c.expected; }))
        << WindowGeometry(window).x << "," << WindowGeometry(window).y << " " << WindowGeometry(window).width
        << "x" << WindowGeometry(window).height;
    StopProgram(pid);
  }
}
