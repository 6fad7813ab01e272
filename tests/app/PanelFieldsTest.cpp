// The properties panel's rows: every parameter once, the dialog's labels, and
// values read and refused exactly as the Configure dialog reads and refuses
// them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "app/core/ConfigValues.h"
#include "app/core/PanelFields.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"

namespace {

// Checks the panel's row table, text edits and spin steps without opening a window. The first two
// tests walk PanelGroups() and hold its rows against ConfigFields() and the names StepName()
// builds. The edit test hands one set of values to EditRow() with each text and gets back either a
// refusal or changed values, which RowText() turns into text again. SpinText() works on text
// alone, so its cases need no particle system.
TEST(PanelFields, EveryParameterHasOneRow) {
  std::set<int> rows;
  for (const PanelGroup& group : PanelGroups()) {
    for (const PanelRow& row : group.Rows) {
      // The set alone would swallow a repeated id; insert's second value is false for one, so the
      // duplicate fails by name.
      EXPECT_TRUE(rows.insert(row.ControlId).second) << row.ControlId;
      EXPECT_GT(row.Step, 0) << row.ControlId;
    }
  }
  // These two are added by hand to the ids from ConfigFields(). Comparing whole sets then catches
  // a missing row as well as an extra one.
  std::set<int> expected = {IDC_BLEND, IDC_ORIENTATION};
  for (const ConfigField& field : ConfigFields()) expected.insert(field.controlId);
  EXPECT_EQ(rows, expected);
}

TEST(PanelFields, StepsAreNamedAfterGroupAndLabel) {
  std::set<std::string> names;
  for (const PanelGroup& group : PanelGroups()) {
    for (const PanelRow& row : group.Rows) {
      // One set spans all groups, so a label used in two groups passes only if the group makes the
      // full names differ.
      EXPECT_TRUE(names.insert(StepName(group, row)).second) << StepName(group, row);
    }
  }
  EXPECT_EQ(names.count("Particle Size Birth"), 1u);
  EXPECT_EQ(names.count("Number of Particles"), 1u);
  EXPECT_EQ(names.count("Point Attractor Strength"), 1u);
}

// The dialog's texts, literally, and the order of its checks.
TEST(PanelFields, EditsAreReadAndCheckedAsTheDialogDoes) {
  const struct {
    int controlId;
    const char* text;
    const char* refusal;  // null: accepted
  } cases[] = {
      {1000, "abc", "Please enter an integer."},
      {1000, "0", "Particle counts must be positive."},
      {1000, "12abc", nullptr},
      {1000, "3000000000", "Please enter an integer."},
      {1014, "0", nullptr},
      {1016, "-1", "Particle counts must be positive."},
      {1002, "x", "Please enter a number."},
      {1002, "0", "Particle size(s) must be positive."},
      {1017, "nan", "Please enter a number."},
      {1017, "1e999", "Please enter a number."},
      {1030, "10.01", "Origin must be inside effect."},
      {1030, "-10", nullptr},
      {1007, "-20", "Origin must be inside effect."},
      {1006, "180.001", "Angle ranges are 0 to 180 degrees."},
      {1013, "180", nullptr},
      {1020, "0", "Update step must be positive."},
      {1019, "1", nullptr},
      {IDC_BLEND, "1", nullptr},
      {1033, "0,5", nullptr},
  };
  ParticleSystem system;
  ApplyNewDocumentEffect(system);
  // Read once and const, so each case edits the new document's values and no edit carries over
  // into the next case.
  const ConfigValues values = ReadConfigValues(system);
  for (const auto& c : cases) {
    const auto result = EditRow(values, c.controlId, c.text);
    if (c.refusal) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.controlId << " " << c.text;
      EXPECT_EQ(std::get<std::string>(result), c.refusal) << c.controlId << " " << c.text;
    } else {
      // The refusal in the message is read only when the assertion fails, so an accepted edit
      // never asks the variant for a string.
      ASSERT_TRUE(std::holds_alternative<ConfigValues>(result))
          << c.controlId << " " << c.text << ": " << std::get<std::string>(result);
      // An accepted text must normally come back unchanged, so new cases need the spelling
      // RowText() gives. The exceptions stop at the first unreadable character: "12abc" gives 12
      // and "0,5" gives 0.
      EXPECT_EQ(RowText(std::get<ConfigValues>(result), c.controlId),
                c.controlId == 1000 ? "12" : c.controlId == 1033 ? "0" : c.text);
    }
  }
}

TEST(PanelFields, Spins) {
  const struct {
    int controlId;
    const char* text;
    double step;
    bool up, big;
    std::optional<std::string> spun;
  } cases[] = {
      {1002, "1", 0.1, true, false, "1.1"},
      {1002, "0.2", 0.1, false, false, "0.1"},
      {1002, "1", 0.1, true, true, "2"},
      {1002, "0,5", 0.1, true, false, "0.1"},  // read as the dialog reads: 0
      {1002, "abc", 0.1, true, false, std::nullopt},
      {1000, "300", 1, true, false, "301"},
      {1000, "300", 1, false, true, "290"},
      {1000, "2147483647", 1, true, false, "2147483647"},
      {1019, "1", 1, true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // A big spin is ten steps: 1 + 10 * 0.1 gives 2, and 300 - 10 gives 290. At 2147483647 the
    // text stays as it is, which differs from nullopt, where there is no spin at all.
    EXPECT_EQ(SpinText(c.controlId, c.text, c.step, c.up, c.big), c.spun)
        << c.controlId << " " << c.text;
  }
}

}  // namespace
