// The keyboard: every accelerator with real key events, the keys that do
// nothing, and the lock-key indicators.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/resources/ResourceIds.h"

using namespace gui;

namespace {
// Check marks are set by the update handlers, so each menu's handlers run first; IsChecked alone
// would give the state of the last update.
bool MenuChecked(int id) {
  wxMenuBar* bar = Frame().GetMenuBar();
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(&Frame());
  return bar->IsChecked(id);
}
}  // namespace

// Both Enter keys, Return and KP_Enter, must act as the same switch: one starts the animation, the
// other stops it. The effect is not marked modified by running.
TEST(GuiKeys, EnterTogglesAnimationAndItsCheckMark) {
  ASSERT_TRUE(PressKey("Return"));
  EXPECT_TRUE(View().m_animate);
  EXPECT_TRUE(MenuChecked(ID_TOOLS_ANIMATE));
  // The effect moves: the update ring fills and frames are drawn.
  const uint64_t frames = View().FramesDrawn();
  EXPECT_TRUE(PumpUntil([&] { return Doc().m_updateTimes.Index >= 3; }));
  // The count was taken after the key press, so one more frame is enough to show that drawing goes
  // on.
  EXPECT_TRUE(PumpUntil([&] { return View().FramesDrawn() > frames; }));
  ASSERT_TRUE(PressKey("KP_Enter"));
  EXPECT_FALSE(View().m_animate);
  EXPECT_FALSE(MenuChecked(ID_TOOLS_ANIMATE));
  EXPECT_FALSE(Doc().IsModified());
}

TEST(GuiKeys, BAndPToggleTheDisplaySwitchesAndDrawing) {
  ASSERT_TRUE(RedrawAndWait());
  // Something white must be on the canvas first, or the all-background count further down would
  // prove nothing about the switches.
  EXPECT_TRUE(PumpUntil([] { return CountCanvasPixels(*wxWHITE) > 500; }));
  ASSERT_TRUE(PressKey("b"));
  EXPECT_FALSE(Doc().m_showBoundingBox);
  EXPECT_FALSE(MenuChecked(ID_VIEW_BOUNDINGBOX));
  ASSERT_TRUE(PressKey("p"));
  EXPECT_FALSE(Doc().m_showParticleEffect);
  EXPECT_FALSE(MenuChecked(ID_VIEW_PARTICLEEFFECT));
  ASSERT_TRUE(RedrawAndWait());
  // Both off: only the clear colour, and no render time recorded.
  const wxSize size = View().GetClientSize();
  const size_t all = static_cast<size_t>(size.x * size.y);
  // Every client pixel has to match: a 400 by 300 canvas needs a count of exactly 120000.
  EXPECT_TRUE(PumpUntil([&] { return CountCanvasPixels(wxColour(192, 192, 192)) == all; }));
  // Read after a frame with both switches off, so the next redraw must leave the index where it
  // is.
  const int drawIndex = Doc().m_drawTimes.Index;
  ASSERT_TRUE(RedrawAndWait());
  EXPECT_EQ(Doc().m_drawTimes.Index, drawIndex);
  ASSERT_TRUE(PressKey("b p"));
  EXPECT_TRUE(Doc().m_showBoundingBox);
  EXPECT_TRUE(Doc().m_showParticleEffect);
  EXPECT_TRUE(MenuChecked(ID_VIEW_BOUNDINGBOX));
  EXPECT_FALSE(Doc().IsModified());
}

TEST(GuiKeys, IOpensCurrentInfoAndStopsAnimation) {
  Command(ID_TOOLS_ANIMATE);
  DialogScript dialogs;
  dialogs.Then(Reply(wxID_OK));
  ASSERT_TRUE(PressKey("i"));
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Title, "Current Info");
  EXPECT_FALSE(View().m_animate);
}

TEST(GuiKeys, TOpensSetTextureAndSpaceOpensConfigure) {
  DialogScript dialogs;
  // The answers are used up in order: T takes the first, Space the second.
  dialogs.Then(Reply(wxID_CANCEL)).Then(Reply(wxID_CANCEL));
  ASSERT_TRUE(PressKey("t"));
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Kind, "file");
  ASSERT_TRUE(PressKey("space"));
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_EQ(dialogs.Seen[1].Title, "Configure Particle Effect");
}

TEST(GuiKeys, CtrlNCtrlOCtrlSReachTheFileCommands) {
  DialogScript dialogs;
  dialogs.Then(Reply(wxID_CANCEL)).Then(Reply(wxID_CANCEL));
  ASSERT_TRUE(PressKey("ctrl+o"));
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Title, "Open");
  ASSERT_TRUE(PressKey("ctrl+s"));  // untitled: Save asks for a name
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_EQ(dialogs.Seen[1].Title, "Save As");
  Command(ID_VIEW_BOUNDINGBOX);
  // With the pool emptied, the 30 living particles counted below can only come from the new
  // document that Ctrl+N makes.
  Doc().m_particleSystem.FreeParticles();
  ASSERT_TRUE(PressKey("ctrl+n"));
  EXPECT_EQ(Doc().m_particleSystem.CountLivingParticles(), 30u);
  // Open and Save As used both answers, so a save prompt from Ctrl+N would be counted here. None
  // comes, although a display switch was changed before.
  EXPECT_EQ(dialogs.Unexpected, 0);
}

TEST(GuiKeys, OtherKeysDoNothing) {
  DialogScript dialogs;  // any dialog would be unexpected
  ASSERT_TRUE(RedrawAndWait());
  const Vec3 eye = View().m_camera.Eye;
  // Ctrl+Z and Alt+BackSpace undo edits elsewhere; here the document is new and has no step to
  // take back.
  ASSERT_TRUE(PressKey("ctrl+c ctrl+Insert shift+Delete ctrl+x ctrl+v shift+Insert alt+BackSpace "
                       "ctrl+z F6 shift+F6 Up Down a z Escape"));
  EXPECT_EQ(dialogs.Seen.size(), 0u);
  EXPECT_FALSE(View().m_animate);
  EXPECT_TRUE(Doc().m_showBoundingBox);
  EXPECT_TRUE(Doc().m_showParticleEffect);
  EXPECT_EQ(View().m_camera.Eye, eye);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Frame().GetTitle(), "Untitled - Vornidax");
}

TEST(GuiKeys, LockKeysLightTheirIndicators) {
  wxStatusBar* bar = Frame().GetStatusBar();
  ASSERT_EQ(bar->GetFieldsCount(), 5);
  EXPECT_EQ(bar->GetStatusText(CMainFrame::kCapsPane), "");
  ASSERT_TRUE(PressKey("Caps_Lock"));
  // The pane's text may change only after the key has been handled, so the test waits for it.
  EXPECT_TRUE(PumpUntil([&] { return bar->GetStatusText(CMainFrame::kCapsPane) == "CAP"; }));
  ASSERT_TRUE(PressKey("Num_Lock"));
  EXPECT_TRUE(PumpUntil([&] { return bar->GetStatusText(CMainFrame::kNumPane) == "NUM"; }));
  // The accelerators still work with Caps Lock on.
  ASSERT_TRUE(PressKey("b"));
  EXPECT_FALSE(Doc().m_showBoundingBox);
  // Lock keys toggle, so a second press of each turns it off, and both panes must become empty.
  ASSERT_TRUE(PressKey("Caps_Lock Num_Lock"));
  EXPECT_TRUE(PumpUntil([&] {
    return bar->GetStatusText(CMainFrame::kCapsPane).empty() &&
           bar->GetStatusText(CMainFrame::kNumPane).empty();
  }));
}
