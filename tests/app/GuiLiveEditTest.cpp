// Live editing in the running program: the properties panel, Edit > Undo and
// Redo, and reloading the open file when it changes on disk. Values are typed
// and keys pressed for real (XTEST); files are changed on disk for real and
// the folder watcher sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statusbr.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/CQuasmirApp.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/editing/DiskWatcher.h"
#include "app/editing/LiveEditing.h"
#include "app/core/PanelFields.h"
#include "app/panels/PropertiesPanel.h"
#include "app/resources/ResourceIds.h"
#include "app/core/FileCommands.h"
#include "effectfile/EffectFile.h"
#include "sim/AvailableMemory.h"

using namespace gui;

namespace {

constexpr int kBirthSize = 1002;
constexpr int kNumParticles = 1000;

const std::string kNewDocument = ReadFile(VORNIDAX_TEST_DATA "/effects/new_document.vpe");

PropertiesPanel& Panel() { return *Frame().Panel(); }
LiveEditing& Live() { return Frame().Live(); }
ParticleSystem& Effect() { return Doc().m_particleSystem; }
wxString Shown(int controlId) { return Panel().RowProperty(controlId)->GetValueAsString(); }
wxString Status() { return Frame().GetStatusBar()->GetStatusText(CMainFrame::kMessagePane); }

// Selects the row, puts the focus in its field and types `keys` over its
// text (xdotool key names).
void TypeIntoRow(int controlId, const std::string& keys) {
  Panel().Grid().SelectProperty(Panel().RowProperty(controlId), true);
  PumpPending();
  ASSERT_TRUE(PressKey("ctrl+a " + keys));
}

// An effect file of the test's own, opened as File > Open does.
std::string OpenOwnFile(const std::string& name, const std::string& content = kNewDocument) {
  const std::string path = WriteFile(name, content);
  EXPECT_TRUE(Frame().Files().OpenDocumentFile(path));
  return path;
}

// `content` with the line of `key` replaced by "key value".
std::string WithLine(std::string content, const std::string& key, const std::string& value) {
  const size_t start = content.find(key + ":");
  const size_t end = content.find("\r\n", start);
  return content.replace(start, end - start, key + ": " + value);
}

void WriteInPlace(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");  // truncates, same inode
  ASSERT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

void ReplaceByRename(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".new";
  WriteInPlace(temporary, content);
  std::filesystem::rename(temporary, path);
}

bool WaitForParticles(uint32_t count) {
  return PumpUntil([count] { return Effect().NumParticles == count; });
}

// A pool size that needs about 60 % of the memory available: the program
// asks before making it.
uint64_t SlotsForMostOfTheMemory() {
  const uint64_t perSlot = PoolBytesNeeded(uint64_t{1} << 20) >> 20;
  return AvailableMemoryBytes() / 10 * 6 / perSlot;
}

// Waits until the watcher has seen a change and let it settle.
bool WaitForSettledChange() {
  return PumpUntil([] { return Live().Watcher().ChangePending(); }) &&
         PumpUntil([] { return !Live().Watcher().ChangePending(); });
}

}  // namespace

TEST(GuiLiveEdit, PanelShowsEveryValueAndFollowsTheDocument) {
  EXPECT_TRUE(Frame().PropertiesPanelShown());
  EXPECT_EQ(Shown(kNumParticles), "300");
  EXPECT_EQ(Shown(1013), "5");  // degrees, as the dialog shows them
  EXPECT_EQ(Shown(IDC_BLEND), "Additive");
  EXPECT_EQ(Shown(1029), "True");
  // No label is cut: the label column is wider than the longest one.
  wxPropertyGrid& grid = Frame().Panel()->Grid();
  for (wxPropertyGridIterator it = grid.GetIterator(); !it.AtEnd(); ++it) {
    EXPECT_LT(grid.GetMarginWidth() + grid.GetTextExtent((*it)->GetLabel()).x, grid.GetSplitterPosition())
        << (*it)->GetLabel();
  }
  OpenOwnFile("smoke.vpe", ReadFile(VORNIDAX_EXAMPLES "/smoke.vpe"));
  EXPECT_EQ(Shown(kNumParticles), wxString::Format("%u", Effect().NumParticles));
  EXPECT_EQ(Shown(PropertiesPanel::kTextureRowId), "");  // smoke.tga is not beside the copy
  // View > Properties hides and shows it, and the settings file keeps that.
  Command(ID_VIEW_PROPERTIES);
  EXPECT_FALSE(Frame().PropertiesPanelShown());
  EXPECT_NE(ReadFile(ProfilePath()).find("Visible=0"), std::string::npos);
  Command(ID_VIEW_PROPERTIES);
  EXPECT_TRUE(Frame().PropertiesPanelShown());
  EXPECT_NE(ReadFile(ProfilePath()).find("Visible=1"), std::string::npos);
}

TEST(GuiLiveEdit, TypedValueAppliesAtOnce) {
  OpenOwnFile("typed.vpe");
  Command(ID_TOOLS_ANIMATE);
  ASSERT_TRUE(RedrawAndWait());
  const size_t backgroundBefore = CountCanvasPixels(wxColour(192, 192, 192));
  const Vec3 eye = View().m_camera.Eye;

  TypeIntoRow(kBirthSize, "3 Return");
  EXPECT_EQ(Effect().ParticleStartSize, 3);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Particle Size Birth");
  EXPECT_TRUE(View().m_animate);  // animation keeps running
  EXPECT_EQ(View().m_camera.Eye, eye);
  ASSERT_TRUE(RedrawAndWait());
  // Larger particles cover more of the background.
  EXPECT_LT(CountCanvasPixels(wxColour(192, 192, 192)), backgroundBefore);
  EXPECT_EQ(Panel().Message(), "");

  // Text the dialog reads as a number reads the same way here, and the row
  // then shows the number.
  TypeIntoRow(kNumParticles, "4 5 0 x y Return");
  EXPECT_EQ(Effect().NumParticles, 450u);
  EXPECT_EQ(Effect().PoolSize(), 450u);  // restarted
  EXPECT_TRUE(PumpUntil([] { return Shown(kNumParticles) == "450"; }));
}

TEST(GuiLiveEdit, RefusedValueShowsTheDialogsTextAndChangesNothing) {
  OpenOwnFile("refused.vpe");
  DialogScript dialogs;  // no box may appear
  const std::string before = FormatEffectText(Effect());
  const struct {
    int controlId;
    const char* keys;
    const char* message;
  } cases[] = {
      {kBirthSize, "0 Return", "Particle size(s) must be positive."},
      {1006, "1 8 1 Return", "Angle ranges are 0 to 180 degrees."},
      {1030, "1 1 Return", "Origin must be inside effect."},
      {kNumParticles, "a b c Return", "Please enter an integer."},
  };
  for (const auto& c : cases) {
    const wxString old = Shown(c.controlId);
    TypeIntoRow(c.controlId, c.keys);
    EXPECT_EQ(Panel().Message(), c.message) << c.keys;
    EXPECT_EQ(FormatEffectText(Effect()), before) << c.keys;
    EXPECT_FALSE(Doc().IsModified()) << c.keys;
    EXPECT_TRUE(PumpUntil([&] { return Shown(c.controlId) == old; })) << c.keys;
  }
  EXPECT_TRUE(dialogs.Seen.empty());
  EXPECT_FALSE(Live().History().CanUndo());
  // The next accepted value clears the message.
  TypeIntoRow(kBirthSize, "2 Return");
  EXPECT_EQ(Panel().Message(), "");
  EXPECT_EQ(Effect().ParticleStartSize, 2);
}

// A count whose pool this machine cannot make is refused before anything
// changes, with why; no message box, and no stale message afterwards.
TEST(GuiLiveEdit, AnImpossibleParticleCountIsRefusedBeforeItIsApplied) {
  if (PoolBytesNeeded(2000000000) <= AvailableMemoryBytes()) GTEST_SKIP() << "this machine could make the pool";
  OpenOwnFile("impossible.vpe");
  DialogScript dialogs;
  const std::string before = FormatEffectText(Effect());
  TypeIntoRow(kNumParticles, "3 0 0 0 0 0 0 0 0 0 Return");
  EXPECT_EQ(Panel().Message(), "Please enter an integer.");
  TypeIntoRow(kNumParticles, "2 0 0 0 0 0 0 0 0 0 Return");
  wxString message = Panel().Message();
  message.Replace("\n", " ");  // wrapped to the panel's width
  EXPECT_TRUE(message.StartsWith("Not enough memory for 2000000000 particles: they need ")) << message;
  EXPECT_TRUE(message.EndsWith(" are available.")) << message;
  EXPECT_TRUE(dialogs.Seen.empty());
  EXPECT_EQ(FormatEffectText(Effect()), before);
  EXPECT_EQ(Effect().PoolSize(), 300u);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_FALSE(Live().History().CanUndo());
  EXPECT_TRUE(PumpUntil([] { return Shown(kNumParticles) == "300"; }));
  // A good value applies and leaves no message.
  TypeIntoRow(kNumParticles, "4 0 0 Return");
  EXPECT_EQ(Effect().NumParticles, 400u);
  PumpPending();
  EXPECT_EQ(Panel().Message(), "");
}

TEST(GuiLiveEdit, SpinsWithArrowKeysAndShift) {
  OpenOwnFile("spin.vpe");
  TypeIntoRow(kNumParticles, "");
  ASSERT_TRUE(PressKey("Up"));
  EXPECT_EQ(Effect().NumParticles, 301u);
  ASSERT_TRUE(PressKey("shift+Down"));
  EXPECT_EQ(Effect().NumParticles, 291u);
  EXPECT_EQ(Panel().Grid().GetSelection(), Panel().RowProperty(kNumParticles));
  ASSERT_TRUE(PressKey("ctrl+z"));
  EXPECT_EQ(Effect().NumParticles, 301u);
  // The mouse wheel over the field: up one, down ten with Shift.
  const wxPoint field = Panel().Grid().GetEditorControl()->GetScreenRect().GetLeftTop() +
                        wxPoint(10, 5);
  const std::string over =
      "mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) + " ";
  ASSERT_TRUE(Xdotool(over + "click 4"));
  EXPECT_TRUE(PumpUntil([] { return Effect().NumParticles == 302u; }));
  ASSERT_TRUE(Xdotool(over + "keydown shift click 5 keyup shift"));
  EXPECT_TRUE(PumpUntil([] { return Effect().NumParticles == 292u; }));
  EXPECT_EQ(Shown(kNumParticles), "292");
}

// Ctrl+Z and Ctrl+Y walk the history; the file saved after undoing is the
// file saved before the change, byte for byte, and the panel follows.
TEST(GuiLiveEdit, UndoRedoRoundTripsTheSavedBytes) {
  const std::string path = OpenOwnFile("undo.vpe");
  TypeIntoRow(kBirthSize, "2 period 5 Return");
  TypeIntoRow(1013, "3 0 Return");
  ASSERT_TRUE(PressKey("ctrl+s"));
  const std::string edited = ReadFile(path);
  EXPECT_NE(edited, kNewDocument);

  View().SetFocus();
  ASSERT_TRUE(PressKey("ctrl+z"));
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Particle Size Birth");
  EXPECT_EQ(Shown(1013), "5");
  ASSERT_TRUE(PressKey("alt+BackSpace"));
  EXPECT_FALSE(Live().History().CanUndo());
  EXPECT_TRUE(Doc().IsModified());  // the file holds the edited effect now
  EXPECT_EQ(Shown(kBirthSize), "1");
  ASSERT_TRUE(PressKey("ctrl+s"));
  EXPECT_EQ(ReadFile(path), kNewDocument);
  EXPECT_FALSE(Doc().IsModified());

  ASSERT_TRUE(PressKey("ctrl+y ctrl+shift+z"));
  EXPECT_EQ(Shown(kBirthSize), "2.5");
  EXPECT_EQ(Shown(1013), "30");
  ASSERT_TRUE(PressKey("ctrl+s"));
  EXPECT_EQ(ReadFile(path), edited);
  // Back to the state just saved: not modified.
  ASSERT_TRUE(PressKey("ctrl+z"));
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_TRUE(PressKey("ctrl+y"));
  EXPECT_FALSE(Doc().IsModified());
  // The Edit menu names the steps.
  Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(Frame().GetMenuBar()->GetLabel(ID_EDIT_UNDO),
            "&Undo Initial Acceleration Random Variation (degrees)\tCtrl+Z");
}

// GTK sizes a menu before the update events of its opening could change its
// labels: Undo and Redo are named, with their shortcuts, before it opens.
TEST(GuiLiveEdit, TheEditMenuIsLabelledBeforeItOpens) {
  OpenOwnFile("labels.vpe");
  wxMenuBar& menuBar = *Frame().GetMenuBar();
  auto expectLabels = [&](const char* undo, const char* redo) {
    EXPECT_EQ(menuBar.GetLabel(ID_EDIT_UNDO), undo);
    EXPECT_EQ(menuBar.GetLabel(ID_EDIT_REDO), redo);
  };
  TypeIntoRow(kBirthSize, "3 Return");
  PumpPending();
  expectLabels("&Undo Particle Size Birth\tCtrl+Z", "&Redo\tCtrl+Y");
  View().SetFocus();
  ASSERT_TRUE(PressKey("ctrl+z"));
  PumpPending();
  expectLabels("&Undo\tCtrl+Z", "&Redo Particle Size Birth\tCtrl+Y");
  // Opened for real, the menu keeps them.
  ASSERT_TRUE(Xdotool("key alt+e"));
  PumpPending();
  expectLabels("&Undo\tCtrl+Z", "&Redo Particle Size Birth\tCtrl+Y");
  ASSERT_TRUE(Xdotool("key Escape"));
  PumpPending();
}

TEST(GuiLiveEdit, ConfigureAndSetTextureAreSteps) {
  OpenOwnFile("steps.vpe");
  DialogScript dialogs;
  dialogs.Then(Reply(wxID_OK));
  ASSERT_TRUE(PressKey("space"));
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Configure");
  dialogs.Then(ChooseFile(VORNIDAX_EXAMPLES "/spark.bmp"));
  Command(ID_TOOLS_SETTEXTURE);
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Set Texture");
  EXPECT_EQ(Shown(PropertiesPanel::kTextureRowId), "spark.bmp");
  ASSERT_TRUE(Live().History().Undo());
  EXPECT_EQ(Effect().TextureFile, "");
  EXPECT_TRUE(Effect().Texture.Empty());
  EXPECT_EQ(Shown(PropertiesPanel::kTextureRowId), "");
  ASSERT_TRUE(Live().History().Undo());
  EXPECT_FALSE(Doc().IsModified());
}

// Writing in place and replacing by rename are both seen; the camera, the
// switches, the background and the animation stay; the panel follows; a
// reload is a step.
TEST(GuiLiveEdit, ReloadsWhenTheFileChangesOnDisk) {
  const std::string path = OpenOwnFile("reload.vpe");
  Command(ID_TOOLS_ANIMATE);
  Command(ID_VIEW_BOUNDINGBOX);
  View().SetBackgroundColor(ColorRGB{10, 20, 30});
  ASSERT_TRUE(DragOnCanvas(1, {100, 100}, {140, 120}));
  const Vec3 eye = View().m_camera.Eye;

  WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "77"));
  ASSERT_TRUE(WaitForParticles(77));
  EXPECT_EQ(Effect().PoolSize(), 77u);
  EXPECT_TRUE(PumpUntil([] { return Shown(kNumParticles) == "77"; }));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Reload");
  EXPECT_EQ(View().m_camera.Eye, eye);
  EXPECT_TRUE(View().m_animate);
  EXPECT_FALSE(Doc().m_showBoundingBox);
  EXPECT_EQ(View().m_backgroundColor, (ColorRGB{10, 20, 30}));

  ReplaceByRename(path, WithLine(kNewDocument, "NumParticles", "88"));
  ASSERT_TRUE(WaitForParticles(88));
  // Deleted: nothing changes until it comes back.
  std::filesystem::remove(path);
  ASSERT_TRUE(WaitForSettledChange());
  EXPECT_EQ(Effect().NumParticles, 88u);
  WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "99"));
  ASSERT_TRUE(WaitForParticles(99));

  // Undoing the reload gives back the effect before it.
  ASSERT_TRUE(Live().History().Undo());
  EXPECT_EQ(Effect().NumParticles, 88u);
  EXPECT_EQ(Shown(kNumParticles), "88");
  EXPECT_TRUE(Doc().IsModified());
}

TEST(GuiLiveEdit, ModifiedDocumentAsksBeforeReloading) {
  const std::string path = OpenOwnFile("asks.vpe");
  TypeIntoRow(kBirthSize, "2 Return");
  ASSERT_TRUE(Doc().IsModified());
  {
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "55"));
    ASSERT_TRUE(PumpUntil([&] { return dialogs.Seen.size() == 1; }));
    EXPECT_EQ(dialogs.Seen[0].Message,
              "asks.vpe has changed on disk. Reload it and lose your changes?");
    EXPECT_EQ(dialogs.Seen[0].Title, "Vornidax");
    EXPECT_TRUE(dialogs.Seen[0].Style & wxYES_NO);
    EXPECT_EQ(Effect().NumParticles, 300u);
    EXPECT_EQ(Effect().ParticleStartSize, 2);
    EXPECT_TRUE(Doc().IsModified());
  }
  DialogScript dialogs;
  dialogs.Then(Reply(wxID_YES));
  WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "66"));
  ASSERT_TRUE(WaitForParticles(66));
  EXPECT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(Effect().ParticleStartSize, 1);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Shown(kBirthSize), "1");
}

// A file caught half-written, or broken, keeps the effect and says so; the
// next change tries again.
TEST(GuiLiveEdit, BrokenIntermediateFileKeepsTheEffect) {
  const std::string path = OpenOwnFile("broken.vpe");
  for (const std::string& broken : {std::string("PF"), kNewDocument.substr(0, 60)}) {
    WriteInPlace(path, broken);
    ASSERT_TRUE(PumpUntil([] { return Status().StartsWith("Unable to reload broken.vpe"); }))
        << Status();
    EXPECT_EQ(Effect().NumParticles, 300u);
    EXPECT_FALSE(Live().History().CanUndo());
    Frame().SetStatusText("", 0);
  }
  WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "44"));
  ASSERT_TRUE(WaitForParticles(44));
}

// Saving writes the file the program watches; that never reloads.
TEST(GuiLiveEdit, OwnSaveDoesNotReload) {
  const std::string path = OpenOwnFile("own.vpe");
  TypeIntoRow(kBirthSize, "4 Return");
  ASSERT_TRUE(PressKey("ctrl+s"));
  ASSERT_TRUE(WaitForSettledChange());
  PumpPending();
  EXPECT_EQ(Live().History().UndoLabel(), "&Undo Particle Size Birth");
  EXPECT_FALSE(Status().StartsWith("Reloaded"));
  EXPECT_FALSE(Doc().IsModified());
}

// A pool that would take more than a quarter of the memory available (here
// about 60 %) is made only once the user agreed: not for an opened file
// when the answer is no, nor for a value typed into the panel.
TEST(GuiLiveEdit, AVeryLargePoolIsMadeOnlyWhenAgreedTo) {
  const uint64_t slots = SlotsForMostOfTheMemory();
  if (slots > INT32_MAX) GTEST_SKIP() << "more memory than the panel can ask for";
  const std::string text = std::to_string(slots);
  auto expectTheQuestion = [&](const DialogScript& dialogs) {
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    const SeenDialog& seen = dialogs.Seen[0];
    EXPECT_EQ(seen.Kind, "message");
    EXPECT_EQ(seen.Title, "Vornidax");
    EXPECT_TRUE(seen.Message.StartsWith("The effect's " + text + " particles need ")) << seen.Message;
    EXPECT_TRUE(seen.Message.EndsWith(" available. Make them?")) << seen.Message;
    EXPECT_TRUE(seen.Style & wxYES_NO);
    EXPECT_FALSE(seen.Style & wxCANCEL);
    EXPECT_TRUE(seen.Style & wxICON_QUESTION);
  };
  const std::string large = WriteFile("large.vpe", WithLine(kNewDocument, "NumParticles", text));
  {
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    EXPECT_FALSE(Frame().Files().OpenDocumentFile(large));
    expectTheQuestion(dialogs);
  }
  EXPECT_EQ(Frame().GetTitle(), "Untitled - Vornidax");
  EXPECT_EQ(Effect().NumParticles, 300u);
  {
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    std::string keys;
    for (const char digit : text) keys += std::string(1, digit) + " ";
    TypeIntoRow(kNumParticles, keys + "Return");
    expectTheQuestion(dialogs);
  }
  EXPECT_EQ(Effect().NumParticles, 300u);
  EXPECT_EQ(Effect().PoolSize(), 300u);
  EXPECT_EQ(Shown(kNumParticles), "300");
  EXPECT_FALSE(Doc().IsModified());
}

// The same for a file that another program rewrites: the answer no keeps
// the effect, and the next change asks again.
TEST(GuiLiveEdit, AVeryLargePoolOnDiskIsReloadedOnlyWhenAgreedTo) {
  const uint64_t slots = SlotsForMostOfTheMemory();
  if (slots >= UINT32_MAX) GTEST_SKIP() << "more memory than an effect file can ask for";
  const std::string path = OpenOwnFile("grows.vpe");
  for (int change = 0; change < 2; ++change) {
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    WriteInPlace(path, WithLine(kNewDocument, "NumParticles", std::to_string(slots + change)));
    ASSERT_TRUE(PumpUntil([&] { return Status() == "Did not reload grows.vpe"; })) << Status();
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_TRUE(dialogs.Seen[0].Message.EndsWith(" available. Make them?")) << dialogs.Seen[0].Message;
    EXPECT_EQ(Effect().NumParticles, 300u);
    EXPECT_EQ(Effect().PoolSize(), 300u);
    EXPECT_FALSE(Live().History().CanUndo());
    Frame().SetStatusText("", 0);
  }
  WriteInPlace(path, WithLine(kNewDocument, "NumParticles", "33"));
  ASSERT_TRUE(WaitForParticles(33));
}
