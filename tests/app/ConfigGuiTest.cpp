// The Configure dialog in the running program: opened with Space, filled by
// typing real keys, closed with Return (OK) or Escape (Cancel).
//
// The dialog is shown for real; its script runs inside the dialog's modal
// loop. Message boxes are answered by the DialogScript and recorded.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tests/support/CommaLocale.h"
#include "ConfigMessageTexts.h"
#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/dialogs/DialogPFXConfig.h"
#include "app/resources/ResourceIds.h"

using namespace gui;
using namespace config_text;

namespace {

using Script = std::function<void(DialogPFXConfig&)>;

// xdotool, run to its end before any event is handled: the keys it sends
// may open a modal dialog, which must not start inside a loop that waits for
// xdotool to finish.
bool RunXdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The control that last received the keyboard focus. wxGTK's FindFocus
// does not know the inner button of a drop-down list, so the focus events
// of the dialog's controls are followed instead.
int g_focusedId = wxID_NONE;

void FollowFocus(wxWindow& dialog) {
  g_focusedId = wxID_NONE;
  if (wxWindow* focus = wxWindow::FindFocus()) g_focusedId = focus->GetId();
  for (wxWindow* child : dialog.GetChildren()) {
    child->Bind(wxEVT_SET_FOCUS, [child](wxFocusEvent& event) {
      g_focusedId = child->GetId();
      event.Skip();
    });
  }
}

int FocusedId() { return g_focusedId; }

// Shows the Configure dialog normally and runs `script` once its modal loop
// is running. The script ends by closing the dialog.
Answer ShowAndRun(Script script, bool* ran) {
  return [script, ran](wxDialog& dialog) {
    auto* config = dynamic_cast<DialogPFXConfig*>(&dialog);
    if (config == nullptr) return static_cast<int>(wxID_CANCEL);
    config->CallAfter([script, config, ran] {
      FollowFocus(*config);
      RunXdotool("search --sync --onlyvisible --name '^Configure Particle Effect$' windowfocus --sync");
      PumpPending();
      script(*config);
      *ran = true;
    });
    return static_cast<int>(wxID_NONE);
  };
}

// Presses Space in the main window and runs the dialog with `script`; returns
// once the command has finished. The next `messages` message boxes are
// answered with OK.
void Configure(DialogScript& dialogs, Script script, int messages = 0) {
  bool ran = false;
  dialogs.Then(ShowAndRun(std::move(script), &ran));
  for (int i = 0; i < messages; ++i) dialogs.Then(Reply(wxID_OK));
  ASSERT_TRUE(RunXdotool("windowfocus --sync " + std::to_string(FrameWindowId())));
  PumpPending();
  ASSERT_TRUE(RunXdotool("key space"));
  ASSERT_TRUE(PumpUntil([&] { return ran; }, 30000)) << "the Configure dialog did not run";
  PumpPending();
}

wxTextCtrl& Box(DialogPFXConfig& dialog, int id) {
  return *wxStaticCast(dialog.FindWindow(id), wxTextCtrl);
}


// Real keys to the dialog (xdotool names), then the event loop until `done`.
bool Keys(const std::string& keys, const std::function<bool()>& done, int timeoutMs = 5000) {
  if (!RunXdotool("key --delay 15 " + keys)) return false;
  return PumpUntil(done, timeoutMs);
}

// Focuses box `id` with its text selected and types `text` over it.
bool TypeInto(DialogPFXConfig& dialog, int id, const std::string& text) {
  wxTextCtrl& box = Box(dialog, id);
  box.SetFocus();
  box.SelectAll();
  PumpPending();
  if (text.empty()) {
    RunXdotool("key BackSpace");
    return PumpUntil([&] { return box.IsEmpty(); });
  }
  if (!RunXdotool("type --delay 15 -- '" + text + "'")) return false;
  return PumpUntil([&] { return box.GetValue().utf8_string() == text; });
}

// Moves the focus to OK, presses it with Return and waits for the message
// box it brings up.
bool PressOkExpectingMessage(DialogPFXConfig& dialog, DialogScript& dialogs) {
  dialog.FindWindow(wxID_OK)->SetFocus();
  if (!PumpUntil([] { return FocusedId() == wxID_OK; })) return false;
  const size_t before = dialogs.Seen.size();
  return Keys("Return", [&] { return dialogs.Seen.size() > before; });
}

}  // namespace

TEST(ConfigGui, CancelChangesNothingAndStopsAnimation) {
  Command(ID_TOOLS_ANIMATE);
  ASSERT_TRUE(View().m_animate);
  ParticleSystem& system = Doc().m_particleSystem;
  ASSERT_TRUE(PumpUntil([&] { return system.CountLivingParticles() > 30; }));
  Command(ID_TOOLS_ANIMATE);  // stand still so the pool can be compared
  Command(ID_TOOLS_ANIMATE);
  ASSERT_TRUE(View().m_animate);
  std::vector<Vec3> positions;
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    EXPECT_FALSE(View().m_animate);
    for (size_t i = 0; i < system.PoolSize(); ++i) positions.push_back(system.ParticleAt(i).Position);
    ASSERT_TRUE(TypeInto(dialog, 1000, "999"));
    ASSERT_TRUE(TypeInto(dialog, 1007, "40"));
    Keys("Escape", [] { return true; });
  });
  EXPECT_FALSE(View().m_animate);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(system.NumParticles, 300u);
  EXPECT_EQ(system.GetSize(), Vec3(20, 20, 20));
  ASSERT_EQ(system.PoolSize(), positions.size());
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(system.ParticleAt(i).Position, positions[i]);
  EXPECT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Unexpected, 0);
}

TEST(ConfigGui, OkWithoutEditsRestartsTheEffect) {
  Command(ID_TOOLS_ANIMATE);
  ParticleSystem& system = Doc().m_particleSystem;
  ASSERT_TRUE(PumpUntil([&] { return system.CountLivingParticles() > 30; }));
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    // The dialog shows the new-document effect; 5 degrees shows as "5".
    EXPECT_EQ(Box(dialog, 1000).GetValue(), "300");
    EXPECT_EQ(Box(dialog, 1006).GetValue(), "5");
    EXPECT_EQ(Box(dialog, 1013).GetValue(), "5");
    EXPECT_EQ(Box(dialog, 1005).GetValue(), "-9.8");
    Keys("Return", [] { return true; });
  });
  EXPECT_FALSE(View().m_animate);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(system.CountLivingParticles(), system.NumInitialParticles);
  EXPECT_EQ(system.InitialVariation, 5 * DegreesToRadians);
  EXPECT_EQ(dialogs.Seen.size(), 1u) << "no message expected";
}

// Values typed into the real boxes and lists reach the effect.
TEST(ConfigGui, TypedValuesAreApplied) {
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    ASSERT_TRUE(TypeInto(dialog, 1000, "50"));
    ASSERT_TRUE(TypeInto(dialog, 1020, "40ms"));  // read as 40
    ASSERT_TRUE(TypeInto(dialog, 1007, "40"));    // grow x and move the origin in one go
    ASSERT_TRUE(TypeInto(dialog, 1030, "15"));
    ASSERT_TRUE(TypeInto(dialog, 1008, "0"));     // y: no extent, stored as 0.5
    ASSERT_TRUE(TypeInto(dialog, 1009, "0.2"));   // z: origin on the edge of a small box
    ASSERT_TRUE(TypeInto(dialog, 1032, "0.1"));
    ASSERT_TRUE(TypeInto(dialog, 1006, "180"));
    ASSERT_TRUE(TypeInto(dialog, 1013, "0"));
    ASSERT_TRUE(TypeInto(dialog, 1002, " 2.5"));
    auto* blend = wxStaticCast(dialog.FindWindow(1018), wxChoice);
    blend->SetFocus();
    ASSERT_TRUE(Keys("Down", [&] { return blend->GetSelection() == 1; })) << "Layered";
    auto* orientation = wxStaticCast(dialog.FindWindow(1034), wxChoice);
    orientation->SetFocus();
    ASSERT_TRUE(Keys("End", [&] { return orientation->GetSelection() == 2; })) << "Particle Up";
    auto* depthSort = wxStaticCast(dialog.FindWindow(1019), wxCheckBox);
    depthSort->SetFocus();
    ASSERT_TRUE(Keys("space", [&] { return depthSort->GetValue(); }));
    Box(dialog, 1000).SetFocus();
    Keys("Return", [] { return true; });
  });
  const ParticleSystem& system = Doc().m_particleSystem;
  EXPECT_EQ(dialogs.Seen.size(), 1u) << "no message expected";
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(system.NumParticles, 50u);
  EXPECT_EQ(system.PoolSize(), 50u);
  EXPECT_EQ(system.UpdateStep(), 40u);
  EXPECT_EQ(system.GetSize(), Vec3(40, 0.5, 0.5));
  EXPECT_EQ(system.GetGenerationOrigin(), Vec3(15, 0, 0.1));
  EXPECT_EQ(Doc().m_boxHalfExtents, Vec3(20, 0.25, 0.25));
  EXPECT_EQ(system.UpdateVariation, 180 * DegreesToRadians);
  EXPECT_EQ(system.InitialVariation, 0.0);
  EXPECT_EQ(system.ParticleStartSize, 2.5);
  EXPECT_EQ(system.Blend(), BlendMode::Transparent);
  EXPECT_EQ(system.BlendFactor(), kGlOneMinusSrcAlpha);
  EXPECT_EQ(system.OrientationType, OrientationType::Local);
  EXPECT_TRUE(system.DepthSorted);

  // Shown again as entered next time.
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    EXPECT_EQ(Box(dialog, 1006).GetValue(), "180");
    EXPECT_EQ(Box(dialog, 1020).GetValue(), "40");
    EXPECT_EQ(Box(dialog, 1008).GetValue(), "0.5");
    EXPECT_EQ(wxStaticCast(dialog.FindWindow(1018), wxChoice)->GetSelection(), 1);
    EXPECT_EQ(wxStaticCast(dialog.FindWindow(1034), wxChoice)->GetSelection(), 2);
    Keys("Escape", [] { return true; });
  });
}

// Each refusal shows its message over the dialog and keeps the dialog open
// with the text as typed; the box to correct gets the focus with its text
// selected. Nothing is applied.
TEST(ConfigGui, RefusalsKeepTheDialogOpen) {
  struct Case {
    std::vector<std::pair<int, std::string>> typed;
    const char* message;
    int focused;  // the box that gets the focus
  };
  const Case cases[] = {
      {{{1000, "abc"}}, kEnterInteger, 1000},
      // Too large for the box's 32 bits: refused, not wrapped round.
      {{{1016, "3000000000"}}, kEnterInteger, 1016},
      {{{1024, "x1"}}, kEnterNumber, 1024},
      // Numbers that are not finite could never be saved and read back.
      {{{1032, "nan"}}, kEnterNumber, 1032},
      {{{1007, "inf"}}, kEnterNumber, 1007},
      {{{1041, "1e999"}}, kEnterNumber, 1041},
      // Boxes are read in the members' order: the start size comes before
      // the maximum age although it sits lower in the dialog.
      {{{1016, "abc"}, {1002, "abc"}}, kEnterNumber, 1002},
      {{{1000, "0"}}, kCounts, 1000},
      {{{1014, "-1"}}, kCounts, 1014},
      {{{1017, "0"}}, kSizes, 1017},
      {{{1031, "10.01"}}, kOrigin, 1031},
      {{{1009, "-20"}}, kOrigin, 1009},
      {{{1006, "180.001"}}, kAngles, 1006},
      {{{1013, "-0.001"}}, kAngles, 1013},
      {{{1020, "0"}, {1006, "200"}}, kAngles, 1006},  // the step is checked last
      {{{1020, "0"}}, kUpdateStep, 1020},
  };
  const ParticleSystem& system = Doc().m_particleSystem;
  DialogScript dialogs;
  int checked = 0;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      std::vector<wxString> before;
      for (const auto& [id, text] : c.typed) {
        before.push_back(Box(dialog, id).GetValue());
        ASSERT_TRUE(TypeInto(dialog, id, text));
      }
      ASSERT_TRUE(PressOkExpectingMessage(dialog, dialogs));
      const SeenDialog& seen = dialogs.Seen.back();
      EXPECT_EQ(seen.Kind, "message");
      EXPECT_EQ(seen.Message, c.message);
      EXPECT_EQ(seen.Title, "Vornidax");
      EXPECT_TRUE(seen.Style & wxICON_WARNING);
      EXPECT_EQ(seen.Parent, &dialog);
      EXPECT_TRUE(PumpUntil([&] { return FocusedId() == c.focused; })) << FocusedId();
      long from = 0, to = 0;
      Box(dialog, c.focused).GetSelection(&from, &to);
      EXPECT_EQ(from, 0);
      EXPECT_EQ(to, Box(dialog, c.focused).GetLastPosition());
      EXPECT_TRUE(dialog.IsModal());
      for (size_t k = 0; k < c.typed.size(); ++k) {
        EXPECT_EQ(Box(dialog, c.typed[k].first).GetValue().utf8_string(), c.typed[k].second);
        ASSERT_TRUE(TypeInto(dialog, c.typed[k].first, before[k].utf8_string()));
      }
      ++checked;
    }
    Keys("Escape", [] { return true; });
  }, static_cast<int>(std::size(cases)));
  EXPECT_EQ(checked, static_cast<int>(std::size(cases)));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(system.NumParticles, 300u);
  EXPECT_EQ(system.UpdateStep(), 25u);
}

// The dialog fits a 1280x720 screen (1200x640 with its frame), opens over
// the middle of the main window, keeps the layout's proportions, and shows
// every label whole, clear of the box beside it.
TEST(ConfigGui, FitsTheScreenCentredWithNoLabelClipped) {
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    const wxSize size = dialog.GetSize();
    EXPECT_LE(size.x, 1200);
    EXPECT_LE(size.y, 640);
    EXPECT_LE(dialog.GetClientSize().x, 1184);
    EXPECT_LE(dialog.GetClientSize().y, 592);
    const wxPoint centre = dialog.GetScreenRect().GetPosition() + size / 2;
    const wxPoint frameCentre = Frame().GetScreenRect().GetPosition() + Frame().GetSize() / 2;
    EXPECT_LE(std::abs(centre.x - frameCentre.x), 2) << centre.x << " " << frameCentre.x;
    EXPECT_LE(std::abs(centre.y - frameCentre.y), 2) << centre.y << " " << frameCentre.y;

    // Positions and sizes scale alike from the layout's dialog units (the
    // dialog is 419 x 346 of them).
    struct Placed {
      int id;
      wxRect units;
    };
    const Placed placed[] = {
        {1000, {82, 11, 106, 14}}, {1045, {157, 299, 40, 14}}, {1006, {325, 242, 46, 14}},
        {wxID_OK, {307, 325, 50, 14}}, {wxID_CANCEL, {362, 325, 50, 14}},
    };
    const double scaleX = dialog.GetClientSize().x / 419.0;
    const double scaleY = dialog.GetClientSize().y / 346.0;
    for (const Placed& p : placed) {
      SCOPED_TRACE(p.id);
      const wxRect rect = dialog.FindWindow(p.id)->GetRect();
      EXPECT_NEAR(rect.x, p.units.x * scaleX, 2);
      EXPECT_NEAR(rect.y, p.units.y * scaleY, 2);
      EXPECT_NEAR(rect.width, p.units.width * scaleX, 2);
      EXPECT_NEAR(rect.height, p.units.height * scaleY, 2);
    }

    std::vector<wxRect> boxes;
    for (wxWindow* child : dialog.GetChildren()) {
      if (wxDynamicCast(child, wxTextCtrl) || wxDynamicCast(child, wxChoice)) boxes.push_back(child->GetRect());
    }
    int labels = 0;
    for (wxWindow* child : dialog.GetChildren()) {
      auto* label = wxDynamicCast(child, wxStaticText);
      if (label == nullptr) continue;
      ++labels;
      SCOPED_TRACE(label->GetLabel().utf8_string());
      EXPECT_LE(label->GetTextExtent(label->GetLabel()).x, label->GetSize().x);
      for (const wxRect& box : boxes) EXPECT_FALSE(label->GetRect().Intersects(box)) << box.x;
    }
    EXPECT_EQ(labels, 43);
    Keys("Escape", [] { return true; });
  });
}

// Tab walks the controls in the dialog's order, then wraps round.
TEST(ConfigGui, TabOrder) {
  const int expected[] = {1000, 1020, 1014, 1016, 1037, 1015, 1030, 1031, 1032, 1026, 1027, 1028,
                          1029, 1018, 1019, 1034, 1033, 1035, 1036, 1002, 1017, 1007, 1008, 1009,
                          1010, 1011, 1012, 1013, 1003, 1004, 1005, 1006, 1038, 1039, 1040, 1043,
                          1044, 1045, 1041, 1042, 1021, 1022, 1023, 1024, 1025, wxID_OK, wxID_CANCEL,
                          1000};
  std::vector<int> walked;
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    wxChoice* lists[] = {wxStaticCast(dialog.FindWindow(1018), wxChoice),
                         wxStaticCast(dialog.FindWindow(1034), wxChoice)};
    walked.push_back(FocusedId());  // the first box has the focus on opening
    for (size_t i = 1; i < std::size(expected); ++i) {
      const int from = FocusedId();
      if (Keys("Tab", [&] { return FocusedId() != from; }, 400)) {
        walked.push_back(FocusedId());
        continue;
      }
      // A drop-down list reports no focus event: find the list that Down
      // moves, then move it back.
      const int selections[] = {lists[0]->GetSelection(), lists[1]->GetSelection()};
      auto movedList = [&]() -> wxChoice* {
        for (int k = 0; k < 2; ++k) {
          if (lists[k]->GetSelection() != selections[k]) return lists[k];
        }
        return nullptr;
      };
      Keys("Down", [&] { return movedList() != nullptr; }, 1000);
      wxChoice* list = movedList();
      const int moved = list != nullptr ? list->GetId() : wxID_NONE;
      if (list != nullptr) Keys("Up", [&] { return movedList() == nullptr; });
      walked.push_back(moved);
      g_focusedId = moved;
    }
    Keys("Escape", [] { return true; });
  });
  EXPECT_EQ(walked, std::vector<int>(std::begin(expected), std::end(expected)));
}

// With a locale whose decimal separator is a comma, the dialog still shows
// and reads the point; a comma ends the number.
TEST(ConfigGui, NumbersUseThePointInAnyLocale) {
  if (!SelectCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma is available";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 2.5);
  ASSERT_STREQ(printed, "2,5");
  DialogScript dialogs;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    EXPECT_EQ(Box(dialog, 1005).GetValue(), "-9.8");
    ASSERT_TRUE(TypeInto(dialog, 1002, "2.5"));
    ASSERT_TRUE(TypeInto(dialog, 1017, "0,5"));  // reads as 0
    ASSERT_TRUE(PressOkExpectingMessage(dialog, dialogs));
    EXPECT_EQ(dialogs.Seen.back().Message, kSizes);
    ASSERT_TRUE(TypeInto(dialog, 1017, "0.5"));
    Keys("Return", [] { return true; });
  }, 1);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(Doc().m_particleSystem.ParticleStartSize, 2.5);
  EXPECT_EQ(Doc().m_particleSystem.ParticleEndSize, 0.5);
  EXPECT_TRUE(Doc().IsModified());
}
