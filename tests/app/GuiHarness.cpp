/*
 * Drives the running program for the GUI tests and reports what it did. Menu commands go straight
 * to the frame as events, while keys and mouse input are sent by xdotool through the X server;
 * counters bound to the frame and canvas tell when that input has arrived. Waiting is built on
 * PumpUntil, which runs a nested event loop until a condition holds or time runs out. Modal
 * dialogs are caught by DialogScript, which records them and replies with queued answers. The
 * tests also get a clock they can hold or advance, canvas pixels read from the X server, and a
 * temporary folder. The application, its frame and its document must exist before the input
 * helpers are used.
 */
#include "GuiHarness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <wx/colordlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/timer.h>

#include "app/CMainFrame.h"
#include "app/CQuasmirApp.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/core/ProfileSettings.h"
#include "app/core/TickCount.h"

namespace gui {
namespace {
Display* XDisplay() {
  // Opened on first use and kept for the life of the process. If it fails, the null result is kept
  // too and not tried again.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// Events the program has seen, counted by handlers the harness adds.
int g_keysSeen = 0;
int g_buttonPressesSeen = 0;
int g_buttonReleasesSeen = 0;
wxPoint g_lastMotion(-1, -1);  // canvas pixels
bool g_countersInstalled = false;
// Added to the tick count modulo 2^32, so it can also stand for a clock that runs behind.
uint32_t g_clockAhead = 0;               // AdvanceClock
// Empty while the clock runs; otherwise the tick count at which it was stopped.
std::optional<uint32_t> g_clockHeldAt;  // HoldClock

// Runs on first use, as the frame and canvas must exist by then, and binds just once, or each
// event would be counted twice. Every handler calls Skip so that the program still gets the event.
void InstallCounters() {
  if (g_countersInstalled) return;
  g_countersInstalled = true;
  Frame().Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    ++g_keysSeen;
    event.Skip();
  });
  auto press = [](wxMouseEvent& event) {
    ++g_buttonPressesSeen;
    event.Skip();
  };
  auto release = [](wxMouseEvent& event) {
    ++g_buttonReleasesSeen;
    event.Skip();
  };
  View().Bind(wxEVT_LEFT_DOWN, press);
  // The second of two quick presses arrives as a double click instead of a button-down, so both
  // have to count as a press.
  View().Bind(wxEVT_LEFT_DCLICK, press);
  View().Bind(wxEVT_RIGHT_DOWN, press);
  View().Bind(wxEVT_RIGHT_DCLICK, press);
  View().Bind(wxEVT_LEFT_UP, release);
  View().Bind(wxEVT_RIGHT_UP, release);
  View().Bind(wxEVT_MOTION, [](wxMouseEvent& event) {
    g_lastMotion = event.GetPosition();
    event.Skip();
  });
}

// Runs "xdotool `arguments`", then the event loop until the program has
// seen what it sent (`seen`): each event is awaited, not given a fixed time.
bool SendAndAwait(const std::string& arguments, const std::function<bool()>& seen) {
  // The event may already arrive while Xdotool runs its own loop. Callers therefore work out the
  // count they wait for before sending, and PumpUntil returns at once if it has been reached.
  if (!Xdotool(arguments)) return false;
  return PumpUntil(seen, 5000);
}

// The pointer's place on the screen.
wxPoint PointerOnScreen() {
  Window root = 0, child = 0;
  int rootX = -1, rootY = -1, x = 0, y = 0;
  unsigned int mask = 0;
  Display* display = XDisplay();
  // Without a display the result stays (-1, -1).
  if (display) XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return wxPoint(rootX, rootY);
}

// Gives the number of key events to wait for: "ctrl+shift+z b" is 3 for the first word and 1 for
// the second, 4 in all.
int CountKeys(const std::string& keys) {
  std::istringstream words(keys);
  int count = 0;
  std::string word;
  while (words >> word) {
    // "ctrl+c" is two key presses (the modifier and the key).
    count += 1 + static_cast<int>(std::count(word.begin(), word.end(), '+'));
  }
  return count;
}
}  // namespace

// While held, the count moves by AdvanceClock alone: held at 1000 with 50 ahead it reads 1050
// until the clock is advanced or released.
uint32_t TestTickCount() { return (g_clockHeldAt ? *g_clockHeldAt : GetTickCount()) + g_clockAhead; }
void AdvanceClock(uint32_t ms) { g_clockAhead += ms; }
// Holding twice or releasing twice does nothing. On release the offset is set so that the reading
// does not jump: held at 1000 with 50 ahead and released at a real count of 1300, it becomes 1000
// + 50 - 1300 = -250 modulo 2^32, and 1300 - 250 is 1050 again.
void HoldClock(bool hold) {
  if (hold && !g_clockHeldAt) {
    g_clockHeldAt = GetTickCount();
  } else if (!hold && g_clockHeldAt) {
    // Going on from where it stood.
    g_clockAhead = *g_clockHeldAt + g_clockAhead - GetTickCount();
    g_clockHeldAt.reset();
  }
}

CQuasmirApp& App() { return TheApp(); }
CMainFrame& Frame() { return *App().m_mainFrame; }
CQuasmirView& View() { return Frame().View(); }
CQuasmirDoc& Doc() { return *App().m_document; }

// Checks before starting a loop, then every 2 ms, and once more at the end, whose result is
// returned; false means the time ran out. The condition is called many times, so it should be
// quick and change nothing.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  wxGUIEventLoop loop;
  // Makes this loop the active one and restores the previous one on leaving, which lets calls
  // nest.
  wxEventLoopActivator activate(&loop);
  const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
  wxTimer poll;
  // A modal dialog may run inside this loop; only the innermost loop may end.
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (loop.IsRunning() && (done() || wxGetLocalTimeMillis() > deadline)) loop.Exit();
  });
  poll.Start(2);
  loop.Run();
  poll.Stop();
  return done();
}

// Several rounds, because handling one event can queue another. The idle pass matters as well,
// since the frame's title is updated there.
void PumpPending() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}

// The handler runs inside this call, so dialogs it opens have been answered by the registered
// DialogScript when Command returns.
void Command(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&Frame());
  Frame().ProcessWindowEvent(event);
  PumpPending();
}

// xdotool runs while the program handles events, as with a real user: GTK
// delivers pointer motion only as its event loop runs.
bool Xdotool(const std::string& arguments) {
  int status = -1;
  bool finished = false;
  // The end event is handled below without Skip, so the process object does not delete itself;
  // that is left to this function.
  auto* process = new wxProcess();
  process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
    status = event.GetExitCode();
    finished = true;
  });
  const long pid = wxExecute("xdotool " + wxString::FromUTF8(arguments), wxEXEC_ASYNC, process);
  // The command was not started, so no end event will come.
  if (pid <= 0) {
    delete process;
    return false;
  }
  PumpUntil([&] { return finished; }, 10000);
  if (!finished) {
    process->Detach();
    return false;
  }
  delete process;
  return status == 0;
}

// The canvas's X window, walked up to the child of the root: the frame's
// top-level window (there is no window manager under Xvfb to reparent it).
unsigned long FrameWindowId() {
  Display* display = XDisplay();
  Window window = View().GetXWindow();
  while (display && window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
    // Xlib allocates the list of children even though just the parent is wanted here.
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    window = parent;
  }
  return window;
}

// Takes xdotool key names separated by spaces, such as "ctrl+s". The window is given the focus
// first, as no window manager does that.
bool PressKey(const std::string& keys) {
  InstallCounters();
  const std::string window = std::to_string(FrameWindowId());
  if (!Xdotool("windowfocus --sync " + window)) return false;
  PumpPending();
  // One key (with its modifiers) at a time, each awaited: modifiers
  // produce key events too.
  std::istringstream words(keys);
  std::string word;
  while (words >> word) {
    // With 5 keys seen so far, "ctrl+s" waits for 7.
    const int expected = g_keysSeen + CountKeys(word);
    if (!SendAndAwait("key " + word, [&] { return g_keysSeen >= expected; })) return false;
  }
  PumpPending();
  return true;
}

bool MoveOnCanvas(wxPoint to) {
  InstallCounters();
  // xdotool works in screen coordinates, the tests in canvas coordinates.
  const wxPoint screen = View().GetScreenPosition() + to;
  // A pointer that is there already makes no motion.
  if (PointerOnScreen() == screen) return true;
  return SendAndAwait("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y),
                      [&] { return g_lastMotion == to; });
}

// Buttons have their X numbers, 1 for left and 3 for right. The counters listen to these two, so
// another button would wait until the time runs out.
bool PressButton(int button) {
  InstallCounters();
  const int expected = g_buttonPressesSeen + 1;
  return SendAndAwait("mousedown " + std::to_string(button), [&] { return g_buttonPressesSeen >= expected; });
}

bool ReleaseButton(int button) {
  InstallCounters();
  const int expected = g_buttonReleasesSeen + 1;
  return SendAndAwait("mouseup " + std::to_string(button), [&] { return g_buttonReleasesSeen >= expected; });
}

bool DragOnCanvas(int button, wxPoint from, wxPoint to, int steps, const std::string& holdKey) {
  InstallCounters();
  if (!Xdotool("windowfocus --sync " + std::to_string(FrameWindowId()))) return false;
  if (!MoveOnCanvas(from)) return false;
  // The key goes down before the button, so that the press already carries the modifier.
  if (!holdKey.empty()) {
    const int expected = g_keysSeen + 1;
    if (!SendAndAwait("keydown " + holdKey, [&] { return g_keysSeen >= expected; })) return false;
  }
  if (!PressButton(button)) return false;
  wxPoint at = from;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on `to`. From (200, 200) to
    // (230, 210) in 4 steps the points are (207, 202), (215, 205), (222, 207) and (230, 210).
    const wxPoint next(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    // Short drags with many steps round to the same pixel more than once.
    if (next == at) continue;
    if (!MoveOnCanvas(next)) return false;
    at = next;
  }
  if (!ReleaseButton(button)) return false;
  // The key's release is queued behind the button's; the next event waits for it.
  if (!holdKey.empty() && !Xdotool("keyup " + holdKey)) return false;
  PumpPending();
  return true;
}

bool RedrawAndWait() {
  // Read before the redraw is asked for, so a frame drawn right away still counts.
  const uint64_t before = View().FramesDrawn();
  View().InvalidateView();
  return PumpUntil([&] { return View().FramesDrawn() > before; }, 5000);
}

// Returns three bytes per pixel, top row first, and sets both sizes. If the X server gives no
// image, the pixels are all black.
std::vector<unsigned char> CanvasRgb(int& width, int& height) {
  const wxSize size = View().GetClientSize();
  width = size.x;
  height = size.y;
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  XImage* image = XGetImage(XDisplay(), View().GetXWindow(), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      unsigned char* out = &pixels[(static_cast<size_t>(y) * width + x) * 3];
      // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x102030 gives 16,
      // 32, 48.
      out[0] = (pixel >> 16) & 0xff;
      out[1] = (pixel >> 8) & 0xff;
      out[2] = pixel & 0xff;
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Reads the whole canvas for one pixel, so use CanvasRgb for many. The point must lie inside the
// canvas: (5, 2) at width 100 starts at byte (2 * 100 + 5) * 3 = 615.
wxColour CanvasPixel(wxPoint at) {
  int width = 0, height = 0;
  const auto pixels = CanvasRgb(width, height);
  const size_t offset = (static_cast<size_t>(at.y) * width + at.x) * 3;
  return wxColour(pixels[offset], pixels[offset + 1], pixels[offset + 2]);
}

// Counts exact matches; a blended or smoothed edge pixel does not count.
size_t CountCanvasPixels(const wxColour& colour) {
  int width = 0, height = 0;
  const auto pixels = CanvasRgb(width, height);
  size_t count = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    if (pixels[i] == colour.Red() && pixels[i + 1] == colour.Green() &&
        pixels[i + 2] == colour.Blue()) {
      ++count;
    }
  }
  return count;
}

std::string TempDir() {
  // Made once per process, so all callers share one folder. mkdtemp replaces the X characters in
  // the string itself, and the finished path is returned.
  static std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "vornidax-gui-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  return dir;
}

std::string WriteFile(const std::string& name, const std::string& content) {
  const std::string path = TempDir() + "/" + name;
  // The temporary stream is closed at the end of this statement, so the content is written out
  // before the path is returned. Binary mode keeps line ends as given. A subfolder in the name
  // must exist already.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ProfilePath() { return ProfileFilePath(); }

Answer Reply(int id) {
  return [id](wxDialog&) { return id; };
}

// Answers a file dialog with a path and OK. The wait runs the event loop inside the dialog hook;
// if the path is not taken over in time, the test is marked as failed but goes on.
Answer ChooseFile(const std::string& path) {
  return [path](wxDialog& dialog) {
    if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
      const wxString wanted = wxString::FromUTF8(path);
      files->SetPath(wanted);
      // GTK's file chooser takes the name over asynchronously.
      PumpUntil([&] { return files->GetPath() == wanted; }, 3000);
      if (files->GetPath() != wanted) ADD_FAILURE() << "file dialog did not take " << path << ", has " << files->GetPath();
    }
    return static_cast<int>(wxID_OK);
  };
}

Answer ChooseColour(const wxColour& colour) {
  return [colour](wxDialog& dialog) {
    // Changes the dialog's own colour data, from which the program reads its choice after OK.
    if (auto* colours = dynamic_cast<wxColourDialog*>(&dialog)) colours->GetColourData().SetColour(colour);
    return static_cast<int>(wxID_OK);
  };
}

// Registers as a wxWidgets modal dialog hook. The script registered last is asked first, so
// scripts may nest, and each covers just its own scope.
DialogScript::DialogScript() { Register(); }
DialogScript::~DialogScript() { Unregister(); }

DialogScript& DialogScript::Then(Answer answer) {
  m_answers.push(std::move(answer));
  return *this;
}

// Called before a modal dialog is shown. The returned id becomes the dialog's result and the
// dialog itself does not appear.
int DialogScript::Enter(wxDialog* dialog) {
  SeenDialog seen;
  seen.Title = dialog->GetTitle();
  seen.Parent = dialog->GetParent();
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    seen.Kind = "message";
    seen.Message = box->GetMessage();
    seen.Style = box->GetMessageDialogStyle();
  } else if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
    seen.Kind = "file";
    seen.Title = files->GetMessage();  // a file dialog's title
    seen.Wildcard = files->GetWildcard();
    seen.DefaultName = files->GetFilename();
    seen.Directory = files->GetDirectory();
  } else if (dynamic_cast<wxColourDialog*>(dialog)) {
    seen.Kind = "colour";
  } else {
    seen.Kind = wxString(dialog->GetClassInfo()->GetClassName()).utf8_string();
  }
  // Recorded before the answer runs, so the list keeps the order in which dialogs came up even if
  // an answer leads to another one.
  Seen.push_back(seen);
  // With no answer left the dialog is cancelled, so the test cannot hang. This alone fails
  // nothing; a test has to check Unexpected or Seen.
  if (m_answers.empty()) {
    ++Unexpected;
    return wxID_CANCEL;
  }
  // Taken off the queue before it is called, because an answer such as ChooseFile runs the event
  // loop and may bring up another dialog, which must get the next answer.
  Answer answer = std::move(m_answers.front());
  m_answers.pop();
  return answer(*dialog);
}

}  // namespace gui
