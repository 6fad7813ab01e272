#pragma once
// The properties panel's rows: every parameter of the Configure dialog,
// grouped and labelled as the dialog groups and labels them, and how a value
// typed or spun in a row is read and checked. No wx.
//
// Values come from and go to ConfigValues (in the Dialog form), through the
// dialog's own field table: a row names its control id, nothing more.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/core/ConfigValues.h"

struct PanelRow {
  int ControlId;      // the dialog's control (ConfigFields, or one of the lists)
  const char* Label;  // the dialog's label, without its colon
  double Step;        // one spin; Shift spins ten of them
};

struct PanelGroup {
  const char* Title;  // the dialog's group box ("Counts and Timing" has none there)
  bool NamesSteps;    // whether undo step names start with the title
  std::vector<PanelRow> Rows;
};

// The groups in the dialog's order, rows in its tab order.
const std::vector<PanelGroup>& PanelGroups();

// The entries of a list, in the dialog's order.
const std::vector<const char*>& ListEntries(int controlId);

// The undo step a change of the row makes: "Particle Size Birth".
std::string StepName(const PanelGroup& group, const PanelRow& row);

// The row's value in `values` as the dialog writes it into its box: "%d",
// "%.15g", "1"/"0" for a check box, the index for a list.
std::string RowText(const ConfigValues& values, int controlId);

// Puts `text` into the row's value as the dialog reads its box, then checks
// all values as the dialog's OK does. The values to apply, or the message
// the dialog would show ("Please enter a number.", "Origin must be inside
// effect.", ...).
std::variant<ConfigValues, std::string> EditRow(ConfigValues values, int controlId,
                                                std::string_view text);

// The row's text after one spin up or down (`big`: ten steps), as the dialog
// would write the result; nothing when the text holds no number.
std::optional<std::string> SpinText(int controlId, std::string_view text, double step, bool up,
                                    bool big);
