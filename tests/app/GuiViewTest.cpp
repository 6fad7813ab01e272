// The view: mouse navigation, the display and Tools commands, Current Info,
// the menus with their prompts, the About box.
#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/CQuasmirApp.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/resources/ResourceIds.h"
#include "render/Camera3D.h"
#include "sim/StateFingerprint.h"
#include "render/GLCamera.h"

using namespace gui;

namespace {
const std::string kData = VORNIDAX_TEST_DATA;
const wxPoint kCentre(200, 200);

// Assigning through the Camera3D base copies only that part of the view's camera; whatever
// GLCamera adds keeps its default. Tests move the copy to work out an expected position without
// touching the real camera.
GLCamera CameraCopy() {
  GLCamera copy;
  static_cast<Camera3D&>(copy) = View().m_camera;
  return copy;
}
}  // namespace

TEST(GuiView, LeftDragOrbitsOneDegreePerPixel) {
  GLCamera expected = CameraCopy();
  // Ten pixels to the right make -10 degrees in the second argument; the drag has no vertical
  // part, so the first is zero. Eye and Up are compared without a tolerance below, so the expected
  // camera has to take the same rotation in one call.
  expected.Orbit(-0.0, -10.0);
  ASSERT_TRUE(DragOnCanvas(1, kCentre, kCentre + wxPoint(10, 0)));
  EXPECT_EQ(View().m_camera.Eye, expected.Eye);
  EXPECT_EQ(View().m_camera.Up, expected.Up);
  EXPECT_EQ(View().m_camera.Target, Vec3(0, 0, 0));
  EXPECT_FALSE(View().m_leftDragging);
  EXPECT_EQ(View().m_lastMouseX, kCentre.x + 10);
  // The billboard basis follows the camera.
  EXPECT_EQ(Doc().m_particleSystem.BillboardNormal.x != 0 || Doc().m_particleSystem.BillboardNormal.y != 0, true);
  // The camera belongs to the view, so moving it must not make the document ask to be saved.
  EXPECT_FALSE(Doc().IsModified());
}

TEST(GuiView, RightDragZoomsOneStepPerMoveAndRefitsTheClippingPlanes) {
  const double distance = View().m_camera.Eye.Length();
  ASSERT_TRUE(DragOnCanvas(3, kCentre, kCentre + wxPoint(0, 1)));
  // One move of one pixel down is one zoom step, a factor of 1.1 on the eye's distance. The Eye *
  // 0 term adds nothing: the right side is the length of (distance * 1.1, 0, 0). From a distance
  // of 34.641 that is 38.105, and with a radius of 17.3205 the near plane then lies at 20.785.
  EXPECT_DOUBLE_EQ(View().m_camera.Eye.Length(), (View().m_camera.Eye * 0 + Vec3(distance, 0, 0) * 1.1).Length());
  const double radius = Doc().m_particleSystem.HalfSize().Length();
  EXPECT_DOUBLE_EQ(View().m_camera.ZNear, View().m_camera.Eye.Length() - radius);
  // Dragging up moves closer, until the eye is inside the bounding sphere.
  ASSERT_TRUE(DragOnCanvas(3, kCentre, kCentre - wxPoint(0, 12), 12));
  // Precondition of the next check: with the eye inside the sphere, distance minus radius is
  // negative and cannot serve as a near plane, so ZNear stops at 0.1. The far plane needs no such
  // limit and still follows distance plus radius.
  EXPECT_LT(View().m_camera.Eye.Length(), radius);
  EXPECT_EQ(View().m_camera.ZNear, 0.1);
  EXPECT_DOUBLE_EQ(View().m_camera.ZFar, View().m_camera.Eye.Length() + radius);
}

TEST(GuiView, ShiftOrBothButtonsHoldTheCameraButTrackTheMouse) {
  const Vec3 eye = View().m_camera.Eye;
  ASSERT_TRUE(DragOnCanvas(1, kCentre, kCentre + wxPoint(30, 20), 3, "shift"));
  // The camera holds still while the last mouse position moves on to (230, 220). If that position
  // stayed behind, the next drag step would be measured from an old point and the camera would
  // jump.
  EXPECT_EQ(View().m_camera.Eye, eye);
  EXPECT_EQ(View().m_lastMouseX, kCentre.x + 30);
  EXPECT_EQ(View().m_lastMouseY, kCentre.y + 20);
  // Both buttons down.
  ASSERT_TRUE(MoveOnCanvas(kCentre));
  // Both presses happen at the same point, with no movement while a single button is down; a move
  // between them would already orbit the camera and spoil the comparison with `eye`.
  ASSERT_TRUE(PressButton(1));
  ASSERT_TRUE(PressButton(3));
  ASSERT_TRUE(MoveOnCanvas(kCentre + wxPoint(25, 5)));
  EXPECT_EQ(View().m_lastMouseX, kCentre.x + 25);
  EXPECT_TRUE(View().m_leftDragging && View().m_rightDragging);
  EXPECT_EQ(View().m_camera.Eye, eye);
  // The buttons are really held down on the X server, so they must be released here or they would
  // still be down for the tests that follow.
  ASSERT_TRUE(ReleaseButton(3));
  ASSERT_TRUE(ReleaseButton(1));
  EXPECT_TRUE(!View().m_leftDragging && !View().m_rightDragging);
}

// GTK's colour dialog reads the chosen colour back from its own widget after
// the test hook has answered, so the hook cannot pick a colour: the dialog is
// checked for its initial colour and Cancel, and the colour is then applied
// as the dialog's OK applies it.
namespace {
// Set Background Color, cancelled; the colour the dialog started with.
wxColour CancelledColourDialogStart() {
  // Filled by the reply below, which runs while Command is still inside the dialog; it is
  // therefore set by the time the function returns. If no dialog opens, it stays an invalid
  // colour.
  wxColour initial;
  DialogScript dialogs;
  dialogs.Then([&](wxDialog& dialog) {
    // The cast to a reference throws for any other kind of dialog, so a wrong dialog cannot pass
    // as the colour dialog.
    initial = dynamic_cast<wxColourDialog&>(dialog).GetColourData().GetColour();
    return static_cast<int>(wxID_CANCEL);
  });
  Command(ID_TOOLS_BACKGROUNDCOLOR);
  // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, which does not
  // compile in a function that returns a colour.
  EXPECT_EQ(dialogs.Seen.size(), 1u);
  return initial;
}
}  // namespace

TEST(GuiView, BackgroundColourIsTheClearColourAndNotSaved) {
  EXPECT_EQ(CancelledColourDialogStart(), wxColour(192, 192, 192));
  // A default ColorRGB is the starting background, the grey the dialog has just shown; Cancel must
  // leave it in place.
  EXPECT_EQ(View().m_backgroundColor, ColorRGB{});
  View().SetBackgroundColor(ColorRGB{10, 20, 200});
  ASSERT_TRUE(RedrawAndWait());
  EXPECT_TRUE(PumpUntil([] { return CanvasPixel({2, 2}) == wxColour(10, 20, 200); }));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(CancelledColourDialogStart(), wxColour(10, 20, 200));
  // New keeps it.
  Command(ID_FILE_NEW);
  ASSERT_TRUE(RedrawAndWait());
  EXPECT_TRUE(PumpUntil([] { return CanvasPixel({2, 2}) == wxColour(10, 20, 200); }));
  EXPECT_EQ(View().m_backgroundColor, (ColorRGB{10, 20, 200}));
}

TEST(GuiView, SetTextureLoadsImagesAndIgnoresOtherFiles) {
  // The name ends in .tga and so fits the dialog's filter; only the contents can make the program
  // turn the file down.
  const std::string notImage = WriteFile("notes.tga", "this is no image");
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(notImage));
    Command(ID_TOOLS_SETTEXTURE);
    ASSERT_EQ(dialogs.Seen.size(), 1u);  // no message
    EXPECT_EQ(dialogs.Seen[0].Wildcard,
              "Supported Textures (*.bmp,*.tga,*.ppm,*.png)|*.bmp;*.tga;*.ppm;*.png|All Files (*.*)|*.*");
    EXPECT_FALSE(Doc().IsModified());
    // OpenGL never hands out 0 as a texture name, so 0 here means that no texture was made.
    EXPECT_EQ(Doc().m_particleSystem.TextureName, 0u);
  }
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(kData + "/images/im_raw24_top_left_5x3.tga"));
    Command(ID_TOOLS_SETTEXTURE);
    EXPECT_TRUE(Doc().IsModified());
    // The document reports the bare file name, although the dialog returned a full path.
    EXPECT_EQ(Doc().m_particleSystem.GetTextureFile(), "im_raw24_top_left_5x3.tga");
    EXPECT_NE(Doc().m_particleSystem.TextureName, 0u);
  }
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(kData + "/images/im_palette_alpha_4x2.png"));
    Command(ID_TOOLS_SETTEXTURE);
    EXPECT_EQ(Doc().m_particleSystem.GetTextureFile(), "im_palette_alpha_4x2.png");
    // The palette image arrives expanded to four bytes per pixel, so that its alpha survives.
    EXPECT_EQ(Doc().m_particleSystem.Texture.BytesPerPixel, 4);
    EXPECT_NE(Doc().m_particleSystem.TextureName, 0u);
  }
  {
    // The next dialog proposes the texture's file name.
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_CANCEL));
    Command(ID_TOOLS_SETTEXTURE);
    EXPECT_EQ(dialogs.Seen[0].DefaultName, "im_palette_alpha_4x2.png");
  }
  ASSERT_TRUE(RedrawAndWait());
}

TEST(GuiView, DialogsRestartTheAnimationClock) {
  // The animation's clock moves only as the test moves it.
  HoldClock(true);
  Command(ID_TOOLS_ANIMATE);
  // Must hold before the dialog opens: with the animation off, no period would run anyway and the
  // checks below would pass without proving anything.
  ASSERT_TRUE(View().m_animate);
  const int updatesBefore = Doc().m_updateTimes.Index;
  {
    // The colour dialog stays open for 400 ms.
    DialogScript dialogs;
    dialogs.Then([](wxDialog&) {
      // The effect runs in periods of 50 ms (10 s are 200 periods), so 400 ms would leave eight of
      // them due when the dialog closes.
      AdvanceClock(400);
      return static_cast<int>(wxID_CANCEL);
    });
    Command(ID_TOOLS_BACKGROUNDCOLOR);
  }
  // No burst of catch-up periods (5 without the restart).
  EXPECT_TRUE(View().m_animate);
  EXPECT_EQ(Doc().m_updateTimes.Index, updatesBefore);
  // An exact comparison is possible only because the clock is held; a running one could advance
  // between the two reads.
  EXPECT_EQ(View().m_clock.LastTick, View().m_clock.Now());
  // Time goes on from there.
  AdvanceClock(51);
  EXPECT_TRUE(PumpUntil([&] { return Doc().m_updateTimes.Index == updatesBefore + 1; }));
  HoldClock(false);
}

TEST(GuiView, CurrentInfoShowsASnapshotOfTheTimings) {
  std::vector<wxString> texts;
  auto readTexts = [&](wxDialog& dialog) {
    // Fills the labels explicitly, so that they can be read even if the dialog has not been
    // through its own initialisation yet.
    dialog.TransferDataToWindow();
    for (int id : {IDC_LAST_UPDATE, IDC_AVERAGE_UPDATE, IDC_LAST_DRAW, IDC_AVERAGE_DRAW,
                   IDC_LIVING_PARTICLES, IDC_FINGERPRINT}) {
      auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
      // A control that is not found still takes its place in the list, so the later indexes keep
      // their meaning and the failure shows which one is missing.
      texts.push_back(label ? label->GetLabel() : wxString("(missing)"));
    }
    return static_cast<int>(wxID_OK);
  };
  {
    DialogScript dialogs;
    dialogs.Then(readTexts);
    Command(ID_VIEW_CURRENTINFO);
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(dialogs.Seen[0].Title, "Current Info");
  }
  ASSERT_EQ(texts.size(), 6u);
  // No period has run yet, so both update figures must read zero; the average has to cope with an
  // empty ring.
  EXPECT_EQ(texts[0], "Last Update Time: 0.000 ms");
  EXPECT_EQ(texts[1], "Average Last 50 Update Times: 0.000 ms");
  // A frame has already been drawn and its duration varies, so only the wording around the number
  // is checked.
  EXPECT_TRUE(texts[2].StartsWith("Last Render Time: ") && texts[2].EndsWith(" ms")) << texts[2];
  EXPECT_TRUE(texts[3].StartsWith("Average Last 50 Render Times: ")) << texts[3];
  EXPECT_EQ(texts[4], "Current Living Particles: 30");
  // The state's fingerprint, 16 hex digits.
  EXPECT_EQ(texts[5], "Fingerprint: " + FingerprintText(Doc().m_timeline.Fingerprint()));
  // "Fingerprint: " has 13 characters, the colon and the space included; the 16 hex digits make
  // 29. The length shows that leading zeros are kept.
  EXPECT_EQ(texts[5].length(), 13u + 16u);
  // After some animation the update figures are the ring's.
  Command(ID_TOOLS_ANIMATE);
  ASSERT_TRUE(PumpUntil([] { return Doc().m_updateTimes.Index >= 4; }));
  // readTexts appends; without this the indexes below would still find the texts of the first
  // dialog.
  texts.clear();
  {
    DialogScript dialogs;
    dialogs.Then(readTexts);
    Command(ID_VIEW_CURRENTINFO);
  }
  // The command has paused the animation, so no further period changes the ring or the particles,
  // and the dialog's figures can be compared with the document's current ones.
  EXPECT_FALSE(View().m_animate);
  EXPECT_EQ(texts[0], wxString::Format("Last Update Time: %.3f ms", Doc().m_updateTimes.Latest()));
  EXPECT_EQ(texts[1], wxString::Format("Average Last 50 Update Times: %.3f ms", Doc().AverageUpdateTime()));
  EXPECT_EQ(texts[4], wxString::Format("Current Living Particles: %u",
                                       Doc().m_particleSystem.CountLivingParticles()));
}

TEST(GuiView, MenusCarryTheirTextsShortcutsAndPrompts) {
  struct Item {
    int id;
    const char* label;
    const char* prompt;
  };
  const Item items[] = {
      {ID_FILE_NEW, "&New\tCtrl+N", "Create a new document"},
      {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document"},
      {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document"},
      {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name"},
      {ID_FILE_EXPORTANIMATION, "&Export Animation...\tCtrl+E",
       "Write the animation as PNG frames, a sprite sheet, a GIF, APNG or WebP, or an MP4 or WebM video"},
      {ID_FILE_MRU_FILE1, "Recent File", "Open this document"},
      {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents"},
      {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action"},
      {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo the previously undone action"},
      {ID_VIEW_CURRENTINFO, "&Current Info...\tI", "View current system information"},
      {ID_VIEW_BOUNDINGBOX, "&Bounding Box\tB", "Toggle bounding box display"},
      {ID_VIEW_PARTICLEEFFECT, "&Particle Effect\tP", "Toggle display of particle effect"},
      {ID_VIEW_PROPERTIES, "P&roperties", "Show or hide the properties panel"},
      {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar"},
      {ID_TOOLS_CONFIGURE, "&Configure...\tSpace", "Set options on the current particle system"},
      {ID_TOOLS_SETTEXTURE, "Set &Texture...\tT", "Load a texture to apply to particles"},
      {ID_TOOLS_ANIMATE, "&Animate\tEnter", "Toggle system animation"},
      {ID_TOOLS_BACKGROUNDCOLOR, "Set &Background Color...", "Set background color"},
      {ID_APP_ABOUT, "&About Vornidax...", "Display program information, version number and copyright"},
  };
  wxMenuBar* bar = Frame().GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
  EXPECT_EQ(bar->GetMenuLabel(2), "&View");
  EXPECT_EQ(bar->GetMenuLabel(3), "&Tools");
  EXPECT_EQ(bar->GetMenuLabel(4), "&Help");
  wxStatusBar* status = Frame().GetStatusBar();
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    wxMenuItem* menuItem = bar->FindItem(item.id);
    ASSERT_NE(menuItem, nullptr);
    // GetItemLabel keeps the & mnemonics and the shortcut after the tab, so this checks both along
    // with the text.
    EXPECT_EQ(menuItem->GetItemLabel(), item.label);
    // Highlighting the item shows its prompt in the message pane.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, item.id);
    // The event is handled before the call returns, so the status text can be read at once,
    // without opening a menu or pumping events.
    Frame().ProcessWindowEvent(highlight);
    EXPECT_EQ(status->GetStatusText(0), item.prompt);
  }
  // Closing the menu brings back the idle text.
  wxMenuEvent close(wxEVT_MENU_CLOSE, 0, bar->GetMenu(0));
  Frame().ProcessWindowEvent(close);
  EXPECT_EQ(status->GetStatusText(0), "Ready");
}

TEST(GuiView, StatusBarCanBeHidden) {
  Command(ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(Frame().GetStatusBar()->IsShown());
  Frame().GetMenuBar()->GetMenu(1)->UpdateUI(&Frame());
  EXPECT_FALSE(Frame().GetMenuBar()->IsChecked(ID_VIEW_STATUS_BAR));
  // The command toggles, so the second call also leaves the bar visible for the tests that follow.
  Command(ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(Frame().GetStatusBar()->IsShown());
}

TEST(GuiView, AboutBoxShowsTheIconAndVersion) {
  std::vector<wxString> texts;
  bool iconShown = false;
  DialogScript dialogs;
  dialogs.Then([&](wxDialog& dialog) {
    // GetChildren lists direct children in the order they were added, which is why the version
    // line is expected at texts[0]. iconShown stays false when the box holds no bitmap at all.
    for (wxWindow* child : dialog.GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
      if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) iconShown = bitmap->GetBitmap().IsOk();
    }
    return static_cast<int>(wxID_OK);
  });
  Command(ID_APP_ABOUT);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Title, "About Vornidax");
  ASSERT_GE(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Vornidax Version 1.1");
  EXPECT_TRUE(iconShown);
  EXPECT_GE(Frame().GetIcons().GetIconCount(), 1u);
}

TEST(GuiView, OpeningAMenuFromTheKeyboardShowsThePromptOfTheHighlightedItem) {
  wxStatusBar* status = Frame().GetStatusBar();
  const std::string window = std::to_string(FrameWindowId());
  // Real key presses go to the window that has the focus, so the frame takes it first, and --sync
  // waits until it has. Alt+T is the mnemonic of &Tools; opening the menu this way highlights its
  // first item, Configure, and Down moves on to Set Texture.
  ASSERT_TRUE(Xdotool("windowfocus --sync " + window + " key --delay 50 alt+t"));
  EXPECT_TRUE(PumpUntil([&] {
    return status->GetStatusText(0) == "Set options on the current particle system";
  }));
  ASSERT_TRUE(Xdotool("key --delay 50 Down"));
  EXPECT_TRUE(PumpUntil([&] {
    return status->GetStatusText(0) == "Load a texture to apply to particles";
  }));
  // Closes the menu again; an open one would keep the keyboard from the next test. The return to
  // the idle text shows that it has gone.
  ASSERT_TRUE(Xdotool("key --delay 50 Escape Escape"));
  EXPECT_TRUE(PumpUntil([&] { return status->GetStatusText(0) == "Ready"; }));
}
