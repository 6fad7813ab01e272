// File > Export Animation... in the running program: opened with Ctrl+E,
// filled with real keys, the export drawn offscreen beside the view's own
// GL context, its progress dialog cancelled with Escape; the files written,
// the view's picture against the exported frame, the choices kept.
//
// The export dialog is shown for real; its script runs inside its modal
// loop. Message boxes are answered by the DialogScript and recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/exporting/DialogExport.h"
#include "tests/export/DecodedAnimation.h"
#include "tests/support/PngFile.h"

using namespace gui;
namespace fs = std::filesystem;

namespace {

using Script = std::function<void(DialogExport&)>;

// xdotool run to its end before any event is handled: its keys may open a
// modal dialog, which must not start inside a loop waiting for xdotool.
bool RunXdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Real keys to the focused window, then the event loop until `done`.
bool Keys(const std::string& keys, const std::function<bool()>& done = [] { return true; }) {
  return RunXdotool("key --delay 15 " + keys) && PumpUntil(done);
}

// Presses Ctrl+E in the main window and runs the dialog with `script` once
// its modal loop runs; returns when the command is over (the export
// included). The script ends by closing the dialog.
void ExportWith(DialogScript& dialogs, Script script) {
  bool ran = false;
  dialogs.Then([&](wxDialog& dialog) {
    auto* exportDialog = dynamic_cast<DialogExport*>(&dialog);
    if (exportDialog == nullptr) return static_cast<int>(wxID_CANCEL);
    exportDialog->CallAfter([&, exportDialog] {
      RunXdotool("search --sync --onlyvisible --name '^Export Animation$' windowfocus --sync");
      PumpPending();
      script(*exportDialog);
      // A script stopped by a failed assertion leaves the dialog open.
      if (::testing::Test::HasFatalFailure()) exportDialog->EndModal(wxID_CANCEL);
      ran = true;
    });
    return static_cast<int>(wxID_NONE);
  });
  ASSERT_TRUE(RunXdotool("windowfocus --sync " + std::to_string(FrameWindowId())));
  PumpPending();
  ASSERT_TRUE(RunXdotool("key ctrl+e"));
  ASSERT_TRUE(PumpUntil([&] { return ran; }, 30000)) << "the export dialog did not run";
  PumpPending();
}

bool TypeInto(wxTextCtrl& box, const std::string& text) {
  box.SetFocus();
  box.SelectAll();
  PumpPending();
  const bool typed = RunXdotool("type --delay 10 -- '" + text + "'") &&
         PumpUntil([&] { return box.GetValue().utf8_string() == text; });
  if (!typed) ADD_FAILURE() << "typed '" << text << "', the box has '" << box.GetValue() << "'";
  return typed;
}

bool TypeInto(wxSpinCtrl& box, int value) {
  box.SetFocus();
  box.SetSelection(-1, -1);
  PumpPending();
  return RunXdotool("type --delay 10 -- '" + std::to_string(value) + "'") &&
         PumpUntil([&] { return box.GetValue() == value; });
}

// The format list by keys: Home is the first entry (PNG frames), then Down,
// each key seen before the next.
bool ChooseFormat(DialogExport& dialog, int index) {
  dialog.m_format->SetFocus();
  PumpPending();
  if (!Keys("Home", [&] { return dialog.m_format->GetSelection() == 0; })) return false;
  for (int i = 1; i <= index; ++i) {
    if (!Keys("Down", [&] { return dialog.m_format->GetSelection() == i; })) return false;
  }
  return true;
}

bool Toggle(wxWindow& control, const std::function<bool()>& done) {
  control.SetFocus();
  PumpPending();
  return Keys("space", done);
}

// Moves the focus to Export and presses it with Return. The key is handled
// once the script has returned: the dialog's own loop must end the dialog,
// not a loop of the script.
void PressExport(DialogExport& dialog) {
  dialog.FindWindow(wxID_OK)->SetFocus();
  PumpPending();
  RunXdotool("key Return");
}

wxString LastMessage(const DialogScript& dialogs) {
  return dialogs.Seen.empty() ? wxString() : dialogs.Seen.back().Message;
}

wxString StatusText() { return Frame().m_statusBar->GetStatusText(CMainFrame::kMessagePane); }

// The files in `folder`, but for the settings folder in the test's own.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  if (folder == TempDir()) names.erase("config");
  return names;
}

}  // namespace

TEST(GuiExport, CtrlEWritesPngFramesOfTheChosenSizeAndKeepsTheChoices) {
  const fs::path folder = fs::path(TempDir()) / "frames";
  DialogScript dialogs;
  ExportWith(dialogs, [&](DialogExport& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Export Animation");
    EXPECT_EQ(dialog.m_start->GetValue(), "0");  // the timeline's time
    EXPECT_TRUE(dialog.m_sizeOfView->GetValue());
    ASSERT_TRUE(ChooseFormat(dialog, 0));
    ASSERT_TRUE(TypeInto(*dialog.m_output, folder.string() + "/"));
    ASSERT_TRUE(Toggle(*dialog.m_sizeOfView, [&] { return !dialog.m_sizeOfView->GetValue(); }));
    ASSERT_TRUE(TypeInto(*dialog.m_width, 64));
    ASSERT_TRUE(TypeInto(*dialog.m_height, 48));
    ASSERT_TRUE(TypeInto(*dialog.m_frames, 6));
    ASSERT_TRUE(TypeInto(*dialog.m_every, 2));
    EXPECT_EQ(dialog.m_summary->GetLabel(), "6 frames at 10 frames per second, from 0.1 s to 0.6 s of the effect");
    PressExport(dialog);
  });
  EXPECT_EQ(dialogs.Unexpected, 0);
  ASSERT_EQ(dialogs.Seen.size(), 1u) << "no message expected: " << LastMessage(dialogs);
  EXPECT_EQ(StatusText(), "Exported 6 frames to " + folder.string() + "/");
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"frame0001.png", "frame0002.png", "frame0003.png", "frame0004.png",
                                                  "frame0005.png", "frame0006.png"}));
  for (const std::string& name : Names(folder)) {
    int width = 0, height = 0;
    EXPECT_FALSE(ReadPngRgba((folder / name).string(), width, height).empty()) << name;
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
  }
  // The view draws in its own context again.
  EXPECT_TRUE(RedrawAndWait());

  // The next time: the choices kept, the start at the timeline's time.
  View().SeekTo(37);
  ASSERT_TRUE(PumpUntil([] { return !Doc().m_timeline.Seeking(); }));
  ExportWith(dialogs, [&](DialogExport& dialog) {
    EXPECT_EQ(dialog.m_format->GetSelection(), 0);
    EXPECT_EQ(dialog.m_output->GetValue(), folder.string() + "/");
    EXPECT_FALSE(dialog.m_sizeOfView->GetValue());
    EXPECT_EQ(dialog.m_width->GetValue(), 64);
    EXPECT_EQ(dialog.m_height->GetValue(), 48);
    EXPECT_EQ(dialog.m_frames->GetValue(), 6);
    EXPECT_EQ(dialog.m_every->GetValue(), 2);
    EXPECT_EQ(dialog.m_start->GetValue(), "1.85");
    RunXdotool("key Escape");
  });
  EXPECT_EQ(Names(folder).size(), 6u);
  EXPECT_NE(ReadFile(ProfilePath()).find("[Export]\nFormat=png-frames\n"), std::string::npos);
}

TEST(GuiExport, AGifOfADurationDecodesToItsFramesSizeAndDelay) {
  const std::string path = TempDir() + "/anim.gif";
  DialogScript dialogs;
  ExportWith(dialogs, [&](DialogExport& dialog) {
    ASSERT_TRUE(ChooseFormat(dialog, 2));
    ASSERT_TRUE(TypeInto(*dialog.m_output, path));
    ASSERT_TRUE(Toggle(*dialog.m_sizeOfView, [&] { return !dialog.m_sizeOfView->GetValue(); }));
    ASSERT_TRUE(TypeInto(*dialog.m_width, 80));
    ASSERT_TRUE(TypeInto(*dialog.m_height, 60));
    ASSERT_TRUE(TypeInto(*dialog.m_every, 2));
    ASSERT_TRUE(Toggle(*dialog.m_byDuration, [&] { return dialog.m_byDuration->GetValue(); }));
    ASSERT_TRUE(TypeInto(*dialog.m_duration, "0.5"));
    EXPECT_EQ(dialog.m_summary->GetLabel(), "5 frames at 10 frames per second, from 0.1 s to 0.5 s of the effect");
    PressExport(dialog);
  });
  ASSERT_EQ(dialogs.Seen.size(), 1u) << LastMessage(dialogs);
  EXPECT_EQ(StatusText(), "Exported 5 frames to " + path);
  const DecodedAnimation gif = DecodeWithLibav(path);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Frames.size(), 5u);
  EXPECT_EQ(gif.Width, 80);
  EXPECT_EQ(gif.Height, 60);
  for (double ms : gif.DurationsMs) EXPECT_NEAR(ms, 100, 1);
  EXPECT_EQ(Names(TempDir()).count("anim.gif"), 1u);
}

// The view's camera as it is (turned and zoomed, not fitted again), the
// view's size, background and box, and the moment shown: the exported frame
// is the picture in the view.
TEST(GuiExport, TheMomentShownExportsAsTheViewShowsIt) {
  ASSERT_TRUE(DragOnCanvas(1, wxPoint(100, 100), wxPoint(160, 130), 3));
  ASSERT_TRUE(DragOnCanvas(3, wxPoint(100, 100), wxPoint(100, 90), 2));
  View().SeekTo(30);
  ASSERT_TRUE(PumpUntil([] { return !Doc().m_timeline.Seeking(); }));
  const fs::path folder = fs::path(TempDir()) / "moment";
  DialogScript dialogs;
  ExportWith(dialogs, [&](DialogExport& dialog) {
    ASSERT_TRUE(ChooseFormat(dialog, 0));
    ASSERT_TRUE(TypeInto(*dialog.m_output, folder.string() + "/"));
    ASSERT_TRUE(TypeInto(*dialog.m_frames, 1));
    // Frame 1 shows the start plus one period.
    ASSERT_TRUE(TypeInto(*dialog.m_start, "1.45"));
    PressExport(dialog);
  });
  ASSERT_EQ(dialogs.Seen.size(), 1u) << LastMessage(dialogs);
  ASSERT_TRUE(RedrawAndWait());
  int viewWidth = 0, viewHeight = 0;
  const std::vector<unsigned char> shown = CanvasRgb(viewWidth, viewHeight);
  int width = 0, height = 0;
  const std::vector<uint8_t> exported = ReadPngRgba((folder / "frame0001.png").string(), width, height);
  ASSERT_EQ(width, viewWidth);
  ASSERT_EQ(height, viewHeight);
  size_t different = 0;
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    for (int c = 0; c < 3; ++c) different += shown[i * 3 + c] != exported[i * 4 + c];
  }
  EXPECT_EQ(different, 0u);
}

// Presses Escape in the progress dialog once it shows `frames` frames done.
// The progress dialog runs the event loop only for its own updates, so the
// key comes from xdotool, started when an event of the dialog shows it there.
class EscapeOnceFramesAreDone : public wxEventFilter {
 public:
  explicit EscapeOnceFramesAreDone(int frames) : m_frames(frames) { wxEvtHandler::AddFilter(this); }
  ~EscapeOnceFramesAreDone() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    // Only events of windows that are whole: sizes come during construction.
    if (m_sent || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    auto* progress = window ? dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (progress && progress->GetValue() >= m_frames) {
      m_sent = true;
      std::system(
          "timeout 30 xdotool search --sync --onlyvisible --name '^Exporting Animation$' windowfocus --sync "
          "key Escape >/dev/null 2>&1 &");
    }
    return Event_Skip;
  }

 private:
  int m_frames;
  bool m_sent = false;
};

TEST(GuiExport, CancellingTheProgressLeavesNothingAndTheViewDrawsOn) {
  const fs::path folder = fs::path(TempDir()) / "cancelled";
  const std::set<std::string> before = Names(TempDir());
  const uint64_t framesDrawn = View().FramesDrawn();
  EscapeOnceFramesAreDone escape(2);
  DialogScript dialogs;
  ExportWith(dialogs, [&](DialogExport& dialog) {
    ASSERT_TRUE(ChooseFormat(dialog, 0));
    ASSERT_TRUE(TypeInto(*dialog.m_output, folder.string() + "/"));
    ASSERT_TRUE(TypeInto(*dialog.m_frames, 20000));
    PressExport(dialog);
  });
  ASSERT_EQ(dialogs.Seen.size(), 1u) << LastMessage(dialogs);
  EXPECT_EQ(StatusText(), "Export cancelled; nothing was written");
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(Names(TempDir()), before);
  EXPECT_TRUE(RedrawAndWait());
  EXPECT_GT(View().FramesDrawn(), framesDrawn);
}

TEST(GuiExport, RefusedChoicesKeepTheDialogOpenAndTheGridFollowsTheFrames) {
  DialogScript dialogs;
  ExportWith(dialogs, [&](DialogExport& dialog) {
    ASSERT_TRUE(ChooseFormat(dialog, 1));  // a sprite sheet
    ASSERT_TRUE(TypeInto(*dialog.m_output, "relative.png"));
    ASSERT_TRUE(TypeInto(*dialog.m_frames, 10));
    EXPECT_EQ(dialog.m_columns->GetValue(), 4);
    EXPECT_EQ(dialog.m_rows->GetValue(), 3);
    dialogs.Then(Reply(wxID_OK));  // the message
    dialog.FindWindow(wxID_OK)->SetFocus();
    PumpPending();
    ASSERT_TRUE(Keys("Return", [&] { return dialogs.Seen.size() == 2; }));
    EXPECT_TRUE(dialog.IsModal());
    RunXdotool("key Escape");
  });
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_EQ(dialogs.Seen[1].Message, "Cannot export: the output must be a full path, starting with /.");
  EXPECT_EQ(StatusText(), "Ready");
  EXPECT_FALSE(fs::exists(TempDir() + "/relative.png"));
}
