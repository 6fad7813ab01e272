// The Configure dialog in the running program: opened with Space, filled by
// typing real keys, closed with Return (OK) or Escape (Cancel).
//
// The dialog is shown for real; its script runs inside the dialog's modal
// loop. Message boxes are answered by the DialogScript and recorded.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "tests/support/CommaLocale.h"
#include "GuiHarness.h"
#include "app/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/ConfigValidation.h"
#include "app/DataExchange.h"
#include "app/DialogPFXConfig.h"
#include "app/ResourceIds.h"

using namespace gui;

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

// Each refusal shows its message and keeps the dialog open with the text as
// typed; an unreadable box gets the focus. Nothing is applied.
TEST(ConfigGui, RefusalsKeepTheDialogOpen) {
  struct Case {
    std::vector<std::pair<int, std::string>> typed;
    const char* message;
    int focused;  // the box that gets the focus, or 0 when not checked
  };
  const Case cases[] = {
      {{{1000, "abc"}}, kEnterIntegerMessage, 1000},
      // Too large for the box's 32 bits: refused, not wrapped round.
      {{{1016, "3000000000"}}, kEnterIntegerMessage, 1016},
      {{{1024, "x1"}}, kEnterNumberMessage, 1024},
      // Boxes are read in the members' order: the start size comes before
      // the maximum age although it sits lower in the dialog.
      {{{1016, "abc"}, {1002, "abc"}}, kEnterNumberMessage, 1002},
      {{{1000, "0"}}, kCountsMessage, 0},
      {{{1014, "-1"}}, kCountsMessage, 0},
      {{{1017, "0"}}, kSizesMessage, 0},
      {{{1031, "10.01"}}, kOriginMessage, 0},
      {{{1032, "nan"}}, kOriginMessage, 0},
      {{{1006, "180.001"}}, kAnglesMessage, 0},
      {{{1013, "-0.001"}}, kAnglesMessage, 0},
      {{{1020, "0"}, {1006, "200"}}, kAnglesMessage, 0},  // the step is checked last
      {{{1020, "0"}}, kUpdateStepMessage, 0},
  };
  const ParticleSystem& system = Doc().m_particleSystem;
  DialogScript dialogs;
  int checked = 0;
  Configure(dialogs, [&](DialogPFXConfig& dialog) {
    for (const Case& c : cases) {
      std::vector<wxString> before;
      for (const auto& [id, text] : c.typed) {
        before.push_back(Box(dialog, id).GetValue());
        ASSERT_TRUE(TypeInto(dialog, id, text));
      }
      ASSERT_TRUE(PressOkExpectingMessage(dialog, dialogs)) << c.message;
      const SeenDialog& seen = dialogs.Seen.back();
      EXPECT_EQ(seen.Kind, "message");
      EXPECT_EQ(seen.Message, c.message);
      EXPECT_EQ(seen.Title, "Vornidax");
      EXPECT_TRUE(seen.Style & wxICON_EXCLAMATION);
      if (c.focused != 0) {
        EXPECT_EQ(FocusedId(), c.focused) << c.message;
      }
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
    EXPECT_EQ(dialogs.Seen.back().Message, kSizesMessage);
    ASSERT_TRUE(TypeInto(dialog, 1017, "0.5"));
    Keys("Return", [] { return true; });
  }, 1);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(Doc().m_particleSystem.ParticleStartSize, 2.5);
  EXPECT_EQ(Doc().m_particleSystem.ParticleEndSize, 0.5);
  EXPECT_TRUE(Doc().IsModified());
}
