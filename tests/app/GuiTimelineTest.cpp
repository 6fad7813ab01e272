// The effect's time in the viewer: the time keys, the timeline bar (buttons,
// slider, length), Loop, Smooth Playback, long seeks with their progress and
// Escape; every moment reached equals the moment played.
#include <gtest/gtest.h>

#include <set>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/panels/PanelSettings.h"
#include "app/panels/PropertiesPanel.h"
#include "app/resources/ResourceIds.h"
#include "app/panels/TimelineBar.h"

using namespace gui;

namespace {
PlaybackTimeline& Timeline() { return Doc().m_timeline; }
uint64_t Time() { return Timeline().Time(); }
TimelineBar& Bar() { return *Frame().m_timelineBar; }
// Keys and clicks start seeks; they end in the idle processing.
bool Settled() { return PumpUntil([] { return !Timeline().Seeking(); }, 20000); }
bool Keys(const std::string& keys) { return PressKey(keys) && Settled(); }

bool MenuChecked(int id) {
  wxMenuBar* bar = Frame().GetMenuBar();
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(&Frame());
  return bar->IsChecked(id);
}

// The screen point at `at` (client pixels) of `window`.
std::string ScreenPoint(wxWindow& window, wxPoint at) {
  const wxPoint screen = window.GetScreenPosition() + at;
  return std::to_string(screen.x) + " " + std::to_string(screen.y);
}

// A real click of the left button at `at` in `window` (default: its middle).
bool ClickOn(wxWindow& window, wxPoint at = wxDefaultPosition) {
  Xdotool("windowfocus --sync " + std::to_string(FrameWindowId()));
  const wxSize size = window.GetSize();
  if (at == wxDefaultPosition) at = wxPoint(size.x / 2, size.y / 2);
  const bool sent = Xdotool("mousemove " + ScreenPoint(window, at) + " click 1");
  PumpPending();
  return sent && Settled();
}

// Plays until the time has reached `period` and pauses; the fingerprint of
// the moment played.
uint64_t PlayTo(uint64_t period) {
  if (!View().m_animate) Command(ID_TOOLS_ANIMATE);
  EXPECT_TRUE(PumpUntil([&] { return Time() >= period; }, 20000));
  Command(ID_TOOLS_ANIMATE);
  return Timeline().Fingerprint();
}
}  // namespace

TEST(GuiTimeline, TimeKeysStepAndSeekAndPauseFirst) {
  const uint64_t played = PlayTo(25);
  const uint64_t playedTime = Time();

  // Each key pauses the animation first.
  Command(ID_TOOLS_ANIMATE);
  ASSERT_TRUE(Keys("Home"));
  EXPECT_FALSE(View().m_animate);
  EXPECT_EQ(Time(), 0u);
  ASSERT_TRUE(Keys("Right Right Right"));
  EXPECT_EQ(Time(), 3u);
  ASSERT_TRUE(Keys("Left"));
  EXPECT_EQ(Time(), 2u);
  ASSERT_TRUE(Keys("shift+Right"));
  EXPECT_EQ(Time(), 22u);
  ASSERT_TRUE(Keys("shift+Left shift+Left"));
  EXPECT_EQ(Time(), 0u);
  ASSERT_TRUE(Keys("End"));
  EXPECT_EQ(Time(), Timeline().Length());
  EXPECT_EQ(Bar().m_timeText->GetLabel(), FormatTimelineTime(Timeline().Length()));

  // Back to the moment played, by steps: exactly the state play reached.
  ASSERT_TRUE(Keys("Home"));
  for (uint64_t t = 0; t < playedTime; ++t) ASSERT_TRUE(Keys("Right"));
  ASSERT_EQ(Time(), playedTime);
  EXPECT_EQ(Timeline().Fingerprint(), played);
  EXPECT_EQ(Bar().m_slider->GetValue(), static_cast<int>(playedTime));
  EXPECT_FALSE(Doc().IsModified());
}

TEST(GuiTimeline, AClickOnTheViewGivesItTheKeys) {
  ASSERT_TRUE(ClickOn(*Bar().m_slider));
  EXPECT_EQ(wxWindow::FindFocus(), Bar().m_slider);
  ASSERT_TRUE(DragOnCanvas(1, wxPoint(100, 100), wxPoint(100, 100)));
  EXPECT_EQ(wxWindow::FindFocus(), &View());
  const uint64_t before = Time();
  ASSERT_TRUE(Keys("Right"));
  EXPECT_EQ(Time(), before + 1);
}

TEST(GuiTimeline, ButtonsPlayPauseStepAndGoBackToTheStart) {
  ASSERT_TRUE(ClickOn(*Bar().m_playButton));
  EXPECT_TRUE(View().m_animate);
  EXPECT_TRUE(PumpUntil([] { return Bar().m_playButton->GetLabel() == "Pause"; }));
  EXPECT_TRUE(PumpUntil([] { return Time() >= 3; }));
  ASSERT_TRUE(ClickOn(*Bar().m_playButton));
  EXPECT_FALSE(View().m_animate);
  const uint64_t paused = Time();
  ASSERT_TRUE(ClickOn(*Bar().m_forwardButton));
  EXPECT_EQ(Time(), paused + 1);
  ASSERT_TRUE(ClickOn(*Bar().m_backButton));
  ASSERT_TRUE(ClickOn(*Bar().m_backButton));
  EXPECT_EQ(Time(), paused - 1);
  ASSERT_TRUE(ClickOn(*Bar().m_startButton));
  EXPECT_EQ(Time(), 0u);
  // The buttons leave the keys with the view.
  EXPECT_EQ(wxWindow::FindFocus(), &View());
  // Enter is play and pause too.
  ASSERT_TRUE(PressKey("Return"));
  EXPECT_TRUE(View().m_animate);
  EXPECT_TRUE(PumpUntil([] { return Bar().m_playButton->GetLabel() == "Pause"; }));
}

TEST(GuiTimeline, DraggingTheSliderScrubsThroughTheMomentsItPasses) {
  const uint64_t played = PlayTo(60);
  const uint64_t playedTime = Time();
  Command(ID_TOOLS_ANIMATE);  // playing again: the slider pauses first
  std::set<int> visited;
  Bar().m_slider->Bind(wxEVT_SLIDER, [&](wxCommandEvent& event) {
    visited.insert(event.GetInt());
    // Each moment is there by the time the next event comes.
    EXPECT_TRUE(PumpUntil([] { return !Timeline().Seeking(); }));
    event.Skip();
  });
  wxSlider& slider = *Bar().m_slider;
  const int y = slider.GetSize().y / 2;
  const int width = slider.GetSize().x;
  // Each event is sent once the slider has moved for the one before.
  auto sendAndAwaitMove = [&](const std::string& events) {
    const int before = slider.GetValue();
    return Xdotool(events) && PumpUntil([&] { return slider.GetValue() != before; });
  };
  Xdotool("windowfocus --sync " + std::to_string(FrameWindowId()));
  ASSERT_TRUE(sendAndAwaitMove("mousemove " + ScreenPoint(slider, wxPoint(width / 10, y)) + " mousedown 1"));
  for (int step = 2; step <= 9; ++step) {
    ASSERT_TRUE(sendAndAwaitMove("mousemove " + ScreenPoint(slider, wxPoint(width * step / 10, y))));
  }
  ASSERT_TRUE(Xdotool("mouseup 1"));
  Settled();
  PumpPending();
  EXPECT_FALSE(View().m_animate);
  EXPECT_GE(visited.size(), 4u);
  EXPECT_EQ(Time(), static_cast<uint64_t>(slider.GetValue()));
  EXPECT_GT(Time(), 100u);
  // Scrubbing back to the moment played gives exactly that state.
  View().SeekTo(playedTime);
  Settled();
  EXPECT_EQ(Timeline().Fingerprint(), played);
}

TEST(GuiTimeline, TheLengthIsEditableAndPlayPastTheEndExtendsIt) {
  wxSpinCtrlDouble& length = *Bar().m_lengthBox;
  EXPECT_EQ(length.GetValue(), 10.0);
  EXPECT_EQ(Bar().m_slider->GetMax(), 200);
  // Typed into the box.
  ASSERT_TRUE(ClickOn(length, wxPoint(10, length.GetSize().y / 2)));  // in its text
  // Enter takes the number (and does not start the animation; the box
  // keeps the key from the frame, so the harness does not count it).
  ASSERT_TRUE(PressKey("ctrl+a 0 period 5"));
  ASSERT_TRUE(Xdotool("key Return"));
  EXPECT_TRUE(PumpUntil([] { return Timeline().Length() == 10; }));
  EXPECT_TRUE(PumpUntil([] { return Bar().m_slider->GetMax() == 10; }));
  EXPECT_FALSE(View().m_animate);
  PlayTo(11);
  EXPECT_EQ(Timeline().Length(), 10 + PlaybackTimeline::kDefaultLength);
  EXPECT_TRUE(PumpUntil([] { return Bar().m_lengthBox->GetValue() == 10.5; }));
}

// Types `keys` over the length box's text; Enter (when `enter`) or a click
// on the view (the box loses the focus) then takes it.
bool TypeLength(const std::string& keys, bool enter) {
  wxSpinCtrlDouble& length = *Bar().m_lengthBox;
  if (!ClickOn(length, wxPoint(10, length.GetSize().y / 2)) || !PressKey("ctrl+a " + keys)) return false;
  if (enter) return Xdotool("key Return") && PumpUntil([&] { return length.GetTextValue() != ""; }) && Settled();
  return DragOnCanvas(1, wxPoint(100, 100), wxPoint(100, 100)) && Settled();
}

TEST(GuiTimeline, ALengthShorterThanTheTimeMovesTheTimeToTheNewEnd) {
  View().SeekTo(160);  // 8 s
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(TypeLength("5", true));
  EXPECT_EQ(Timeline().Length(), 100u);
  EXPECT_EQ(Time(), 100u);
  EXPECT_EQ(Bar().m_slider->GetValue(), 100);
  // End stays where it is.
  ASSERT_TRUE(Keys("End"));
  EXPECT_EQ(Time(), 100u);
  // A longer length leaves the time.
  ASSERT_TRUE(TypeLength("7", true));
  EXPECT_EQ(Timeline().Length(), 140u);
  EXPECT_EQ(Time(), 100u);
}

TEST(GuiTimeline, ALengthThatIsNotAPositiveNumberIsRefusedInRed) {
  const std::string refusal = "The length must be a positive number of seconds.";
  const struct {
    const char* keys;
    bool enter;
  } cases[] = {
      // The box takes no letters: they leave it empty.
      {"a b c", true}, {"0", true}, {"minus 3", true}, {"x y z", false}, {"0", false}, {"minus 2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(TypeLength(c.keys, c.enter));
    EXPECT_EQ(Timeline().Length(), 200u);
    EXPECT_TRUE(PumpUntil([] { return Bar().m_lengthBox->GetTextValue() == "10.00"; }))
        << Bar().m_lengthBox->GetTextValue();
    EXPECT_TRUE(Bar().m_lengthRefusal->IsShown());
    EXPECT_EQ(Bar().m_lengthRefusal->GetLabel(), refusal);
    EXPECT_EQ(Bar().m_lengthRefusal->GetForegroundColour(), *wxRED);
  }
  ASSERT_TRUE(TypeLength("4 period 5", false));
  EXPECT_EQ(Timeline().Length(), 90u);
  EXPECT_FALSE(Bar().m_lengthRefusal->IsShown());
}

TEST(GuiTimeline, LoopPlaysFromZeroToTheEndAgainAndAgain) {
  View().SetTimelineLength(8);
  Command(ID_VIEW_LOOP);
  EXPECT_TRUE(MenuChecked(ID_VIEW_LOOP));
  const uint64_t start = Timeline().Fingerprint();
  ASSERT_TRUE(PressKey("Return"));
  uint64_t highest = 0;
  int wraps = 0;
  uint64_t last = 0;
  PumpUntil([&] {
    const uint64_t now = Time();
    highest = std::max(highest, now);
    if (now < last) ++wraps;
    last = now;
    return wraps >= 2;
  }, 20000);
  EXPECT_EQ(wraps, 2);
  EXPECT_EQ(highest, 8u);
  ASSERT_TRUE(Keys("Home"));
  EXPECT_EQ(Timeline().Fingerprint(), start);
  Command(ID_VIEW_LOOP);
  EXPECT_FALSE(MenuChecked(ID_VIEW_LOOP));
}

TEST(GuiTimeline, ViewTimelineHidesAndShowsTheBarAndTheSettingsKeepIt) {
  EXPECT_TRUE(Bar().IsShown());
  EXPECT_TRUE(MenuChecked(ID_VIEW_TIMELINE));
  const int viewHeight = View().GetSize().y;
  Command(ID_VIEW_TIMELINE);
  EXPECT_FALSE(Bar().IsShown());
  EXPECT_FALSE(MenuChecked(ID_VIEW_TIMELINE));
  EXPECT_GT(View().GetSize().y, viewHeight);
  EXPECT_NE(ReadFile(ProfilePath()).find("[Timeline]\nVisible=0\n"), std::string::npos) << ReadFile(ProfilePath());
  EXPECT_FALSE(LoadPanelSettings().TimelineVisible);
  Command(ID_VIEW_TIMELINE);
  EXPECT_TRUE(Bar().IsShown());
  EXPECT_EQ(View().GetSize().y, viewHeight);
  EXPECT_TRUE(LoadPanelSettings().TimelineVisible);
}

TEST(GuiTimeline, SmoothPlaybackDrawsBetweenPeriodsAndCanBeSwitchedOff) {
  EXPECT_TRUE(MenuChecked(ID_VIEW_SMOOTHPLAYBACK));
  Command(ID_TOOLS_ANIMATE);
  uint64_t frames = View().FramesDrawn();
  uint64_t time = Time();
  // More frames than periods.
  EXPECT_TRUE(PumpUntil([&] { return View().FramesDrawn() - frames > Time() - time + 5; }, 10000));

  Command(ID_VIEW_SMOOTHPLAYBACK);
  EXPECT_FALSE(MenuChecked(ID_VIEW_SMOOTHPLAYBACK));
  PumpUntil([] { return false; }, 100);
  frames = View().FramesDrawn();
  time = Time();
  PumpUntil([&] { return Time() >= time + 10; }, 10000);
  // One frame per pass that ran a period, at most.
  EXPECT_LE(View().FramesDrawn() - frames, Time() - time + 1);
}

TEST(GuiTimeline, TheStatusBarShowsLiveFigures) {
  wxStatusBar& bar = *Frame().GetStatusBar();
  auto figures = [&] { return bar.GetStatusText(CMainFrame::kFiguresPane); };
  EXPECT_TRUE(PumpUntil([&] { return figures().StartsWith("30 particles, sim "); }));
  Command(ID_TOOLS_ANIMATE);
  EXPECT_TRUE(PumpUntil([&] { return !figures().EndsWith(" 0.0 fps"); }));
  Command(ID_TOOLS_ANIMATE);
  // Paused: one more refresh shows that no frames come.
  EXPECT_TRUE(PumpUntil([&] { return figures().EndsWith(" 0.0 fps"); }));
  const wxString living = wxString::Format("%u particles", Doc().m_particleSystem.CountLivingParticles());
  EXPECT_TRUE(figures().StartsWith(living)) << figures();
}

TEST(GuiTimeline, ALongSeekShowsItsProgressAndEscapeCancelsIt) {
  wxStatusBar& bar = *Frame().GetStatusBar();
  View().SeekTo(PlaybackTimeline::kMaxLength);
  ASSERT_TRUE(Timeline().Seeking());
  EXPECT_TRUE(PumpUntil([&] { return bar.GetStatusText(CMainFrame::kMessagePane).StartsWith("Going to 86400.000 s: "); }));
  ASSERT_TRUE(PressKey("Escape"));
  EXPECT_FALSE(Timeline().Seeking());
  EXPECT_EQ(bar.GetStatusText(CMainFrame::kMessagePane), "Ready");
  const uint64_t reached = Time();
  EXPECT_GT(reached, 0u);
  EXPECT_LT(reached, PlaybackTimeline::kMaxLength);
  // The moment reached is exact: stepping back and forth gives it again.
  const uint64_t state = Timeline().Fingerprint();
  ASSERT_TRUE(Keys("Left Right"));
  EXPECT_EQ(Time(), reached);
  EXPECT_EQ(Timeline().Fingerprint(), state);
}

TEST(GuiTimeline, APanelEditKeepsTheTimeShownWhileConfigureRestarts) {
  View().SeekTo(40);
  ASSERT_TRUE(Settled());
  // Particle Size Birth, typed into the panel.
  PropertiesPanel& panel = *Frame().Panel();
  panel.Grid().SelectProperty(panel.RowProperty(1002), true);
  PumpPending();
  ASSERT_TRUE(PressKey("ctrl+a 2 Return"));
  ASSERT_TRUE(PumpUntil([] { return Doc().m_particleSystem.ParticleStartSize == 2; }));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Time(), 40u);
  // Exactly the moment 40 of the edited effect.
  const uint64_t edited = Timeline().Fingerprint();
  ASSERT_TRUE(Keys("Home"));
  View().SeekTo(40);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Timeline().Fingerprint(), edited);

  DialogScript dialogs;
  dialogs.Then(Reply(wxID_OK));
  Command(ID_TOOLS_CONFIGURE);
  EXPECT_EQ(Time(), 0u);
  EXPECT_EQ(dialogs.Unexpected, 0);
}

// A texture is drawing only: Set Texture, a texture typed into the panel and
// their undo leave the effect at the moment shown, exactly as it was.
TEST(GuiTimeline, ATextureKeepsTheMomentShown) {
  View().SeekTo(12);
  ASSERT_TRUE(Settled());
  const uint64_t moment = Timeline().Fingerprint();
  auto expectSameMoment = [moment](const char* step) {
    SCOPED_TRACE(step);
    PumpPending();
    EXPECT_FALSE(Timeline().Seeking());
    EXPECT_EQ(Time(), 12u);
    EXPECT_EQ(Timeline().Fingerprint(), moment);
  };
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(VORNIDAX_TEST_DATA "/images/im_raw24_top_left_5x3.tga"));
    ASSERT_TRUE(PressKey("t"));
    ASSERT_EQ(dialogs.Seen.size(), 1u);
  }
  EXPECT_EQ(Doc().m_particleSystem.GetTextureFile(), "im_raw24_top_left_5x3.tga");
  EXPECT_TRUE(Doc().IsModified());
  expectSameMoment("Set Texture");

  PropertiesPanel& panel = *Frame().Panel();
  panel.Grid().SelectProperty(panel.RowProperty(PropertiesPanel::kTextureRowId), true);
  PumpPending();
  ASSERT_TRUE(PressKey("ctrl+a"));
  ASSERT_TRUE(Xdotool("type --delay 10 -- '" VORNIDAX_TEST_DATA "/images/im_palette_alpha_4x2.png'"));
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(PumpUntil([] { return Doc().m_particleSystem.GetTextureFile() == "im_palette_alpha_4x2.png"; }));
  expectSameMoment("a texture typed into the panel");

  ASSERT_TRUE(PressKey("ctrl+z"));
  EXPECT_EQ(Doc().m_particleSystem.GetTextureFile(), "im_raw24_top_left_5x3.tga");
  expectSameMoment("Undo");
}

TEST(GuiTimeline, AMomentIsTheSameInTheViewerCurrentInfoAndTheCommandLine) {
  // The program started on the new-document effect, restarted once from the
  // generator's first state, as a fresh vornidax-cli run does.
  View().SeekTo(37);
  ASSERT_TRUE(Settled());
  wxString shown;
  {
    DialogScript dialogs;
    dialogs.Then([&](wxDialog& dialog) {
      dialog.TransferDataToWindow();
      if (auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(IDC_FINGERPRINT))) shown = label->GetLabel();
      return static_cast<int>(wxID_OK);
    });
    Command(ID_VIEW_CURRENTINFO);
  }
  wxArrayString output, errors;
  ASSERT_EQ(wxExecute(wxString(VORNIDAX_CLI) + " simulate --updates 37 --hash", output, errors, wxEXEC_SYNC), 0);
  ASSERT_EQ(output.size(), 37u);
  const wxString cliHash = output.Last().AfterLast(' ');
  EXPECT_EQ(shown, "Fingerprint: " + cliHash);
  EXPECT_EQ(cliHash, wxString::Format("%016llx", static_cast<unsigned long long>(Timeline().Fingerprint())));
}
