#pragma once
// Driving the real program in-process, as a user would.
//
// GuiTestMain.cpp starts CQuasmirApp (real GTK, real Mesa, under the Xvfb
// that CTest starts for each test) with XDG_CONFIG_HOME in a fresh temporary
// folder, then runs the tests on the GUI thread. The program is then exactly
// as after start-up without arguments: a new document, animation off.
//
//   Command(ID_VIEW_BOUNDINGBOX);                // a menu command
//   PressKey("b");                               // a real key (XTEST)
//   DragOnCanvas(1, {100,100}, {110,100});       // real mouse events
//   PumpUntil([&] { return View().m_animate; }); // run the event loop
//   DialogScript dialogs;                        // answers modal dialogs
//   dialogs.Then(Reply(wxID_OK));
//   ... dialogs.Seen[0].Message ...
//
// Nothing waits a fixed time: PumpUntil runs the event loop (idle
// processing included) until a condition holds or the time-out passes.

#include <functional>
#include <queue>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/modalhook.h>

class CMainFrame;
class CQuasmirApp;
class CQuasmirDoc;
class CQuasmirView;

namespace gui {

// The animation's clock in the tests (the program's m_tickSource): the real
// one, moved ahead by AdvanceClock as if that much time had passed. While
// held (HoldClock), it stands still but for AdvanceClock.
uint32_t TestTickCount();
void AdvanceClock(uint32_t ms);
void HoldClock(bool hold);

CQuasmirApp& App();
CMainFrame& Frame();
CQuasmirView& View();
CQuasmirDoc& Doc();

// Runs the event loop until `done` returns true (checked every few ms) or
// `timeoutMs` passes; returns done(). A modal dialog started meanwhile runs
// inside it; the wait ends only once that dialog's loop has ended.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop until everything pending, idle processing included,
// has been handled.
void PumpPending();

// Sends menu command `id` to the main frame, as choosing the menu item does.
void Command(int id);
// Sends the keys (xdotool names: "b", "Return", "space", "ctrl+c") to the
// main window through XTEST, each once the program has seen the one before,
// and returns once it has seen them all.
bool PressKey(const std::string& keys);
// Presses mouse button `button` (1 left, 3 right) at `from` on the canvas
// (client pixels), moves to `to` in `steps` moves, releases; `holdKey`
// (e.g. "shift") is held throughout when not empty. Each event is sent once
// the program has seen the one before.
bool DragOnCanvas(int button, wxPoint from, wxPoint to, int steps = 1,
                  const std::string& holdKey = "");
// The same, one event at a time: the pointer to `to` on the canvas, a
// button pressed or released; each returns once the canvas has seen it.
bool MoveOnCanvas(wxPoint to);
bool PressButton(int button);
bool ReleaseButton(int button);
// Runs an xdotool command line (arguments after "xdotool"); true on success.
bool Xdotool(const std::string& arguments);
// X window id of the main frame.
unsigned long FrameWindowId();

// Repaints the canvas and waits for the frame to be drawn.
bool RedrawAndWait();
// The canvas as the X server shows it: RGB rows, top row first.
std::vector<unsigned char> CanvasRgb(int& width, int& height);
// The colour at client pixel `at` of the last frame shown.
wxColour CanvasPixel(wxPoint at);
// How many pixels of the shown frame have exactly colour `colour`.
size_t CountCanvasPixels(const wxColour& colour);

// A fresh folder for this test's files, removed at exit.
std::string TempDir();
std::string WriteFile(const std::string& name, const std::string& content);
std::string ReadFile(const std::string& path);
// The program's INI file in this test's XDG_CONFIG_HOME.
std::string ProfilePath();

// A modal dialog the program showed.
struct SeenDialog {
  std::string Kind;     // "message", "file", "colour" or the dialog's class name
  wxString Title;
  wxString Message;     // message boxes: the text
  long Style = 0;       // message boxes: wxOK, wxYES_NO, wxICON_* ...
  wxWindow* Parent = nullptr;
  wxString Wildcard;    // file dialogs
  wxString DefaultName; // file dialogs: the proposed file name
  wxString Directory;   // file dialogs: the folder they start in
};

using Answer = std::function<int(wxDialog&)>;
// Closes the dialog with `id` (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL).
Answer Reply(int id);
// A file dialog: choose `path` and press OK.
Answer ChooseFile(const std::string& path);
// A colour dialog: choose `colour` and press OK.
Answer ChooseColour(const wxColour& colour);

// While alive, every modal dialog is answered by the next queued Answer
// instead of being shown; it is recorded in Seen either way. A dialog with
// no Answer left is cancelled and counted in Unexpected.
class DialogScript : public wxModalDialogHook {
 public:
  DialogScript();
  ~DialogScript() override;
  DialogScript& Then(Answer answer);

  std::vector<SeenDialog> Seen;
  int Unexpected = 0;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

 private:
  std::queue<Answer> m_answers;
};

}  // namespace gui
