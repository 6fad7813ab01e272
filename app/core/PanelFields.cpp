/*
 * Turns control ids into values and back for the panel. A row's id is looked up among the two list
 * indices and in the dialog's field table, and the member found there is read or written through a
 * member pointer. RowText formats the value, SpinText works on the text alone, and EditRow parses
 * text into a copy of the values and checks the whole set. A spun text therefore has to pass
 * through EditRow before it counts as a valid value.
 */
#include "app/core/PanelFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/ConfigValidation.h"
#include "app/core/DataExchange.h"

// Built on the first call and kept for the rest of the program, so references to groups and rows
// stay valid. Each row's number is its Step, which a caller hands to SpinText.
const std::vector<PanelGroup>& PanelGroups() {
  static const std::vector<PanelGroup> groups = {
      {"Counts and Timing", false,
       {{IDC_NUM_PARTICLES, "Number of Particles", 1},
        {IDC_UPDATE_STEP, "Update Step (ms)", 1},
        {IDC_NUM_INITIAL_PARTICLES, "Initial Particles", 1},
        {IDC_MAX_AGE, "Max Particle Age (ms)", 10},
        {IDC_MIN_NEW_PARTICLES, "Min Update Particles", 1},
        {IDC_MAX_NEW_PARTICLES, "Max Update Particles", 1}}},
      {"Creation", true,
       {{IDC_GENERATION_ORIGIN_X, "Origin X", 0.5},
        {IDC_GENERATION_ORIGIN_Y, "Origin Y", 0.5},
        {IDC_GENERATION_ORIGIN_Z, "Origin Z", 0.5},
        {IDC_GENERATION_VARIATION_X, "Random Offset X", 0.5},
        {IDC_GENERATION_VARIATION_Y, "Random Offset Y", 0.5},
        {IDC_GENERATION_VARIATION_Z, "Random Offset Z", 0.5},
        {IDC_USE_GENERATION_VARIATION, "Random Offset Enabled", 1}}},
      {"Rendering", true,
       {{IDC_BLEND, "Blend Type", 1},
        {IDC_DEPTH_SORTED, "Depth Sort", 1},
        {IDC_ORIENTATION, "Orientation Type", 1},
        {IDC_MANUAL_DIRECTION_X, "Manual Orientation X", 0.1},
        {IDC_MANUAL_DIRECTION_Y, "Manual Orientation Y", 0.1},
        {IDC_MANUAL_DIRECTION_Z, "Manual Orientation Z", 0.1}}},
      {"Particle Size", true, {{IDC_PARTICLE_START_SIZE, "Birth", 0.1}, {IDC_PARTICLE_END_SIZE, "Death", 0.1}}},
      {"Effect Size", true, {{IDC_SIZE_X, "X", 1}, {IDC_SIZE_Y, "Y", 1}, {IDC_SIZE_Z, "Z", 1}}},
      {"Initial Acceleration", true,
       {{IDC_INITIAL_FORCE_X, "X", 0.5},
        {IDC_INITIAL_FORCE_Y, "Y", 0.5},
        {IDC_INITIAL_FORCE_Z, "Z", 0.5},
        {IDC_INITIAL_VARIATION, "Random Variation (degrees)", 1}}},
      {"Update Acceleration", true,
       {{IDC_UPDATE_FORCE_X, "X", 0.5},
        {IDC_UPDATE_FORCE_Y, "Y", 0.5},
        {IDC_UPDATE_FORCE_Z, "Z", 0.5},
        {IDC_UPDATE_VARIATION, "Random Variation (degrees)", 1}}},
      {"Line Attractor", true,
       {{IDC_LINE_START_X, "Start X", 0.5},
        {IDC_LINE_START_Y, "Start Y", 0.5},
        {IDC_LINE_START_Z, "Start Z", 0.5},
        {IDC_LINE_END_X, "End X", 0.5},
        {IDC_LINE_END_Y, "End Y", 0.5},
        {IDC_LINE_END_Z, "End Z", 0.5},
        {IDC_LINE_ATTRACTOR_STRENGTH, "Strength", 1},
        {IDC_USE_LINE_ATTRACTOR, "Enabled", 1}}},
      {"Point Attractor", true,
       {{IDC_ATTRACTOR_X, "X", 0.5},
        {IDC_ATTRACTOR_Y, "Y", 0.5},
        {IDC_ATTRACTOR_Z, "Z", 0.5},
        {IDC_ATTRACTOR_STRENGTH, "Strength", 1},
        {IDC_USE_ATTRACTOR, "Enabled", 1}}},
  };
  return groups;
}

// The position of an entry is the index the values hold, so the order must not change: 1 for
// IDC_BLEND is "Layered". An id that is no list gets an empty vector.
const std::vector<const char*>& ListEntries(int controlId) {
  static const std::vector<const char*> blend = {"Additive", "Layered"};
  static const std::vector<const char*> orientation = {"Camera Up", "Manual Up", "Particle Up"};
  static const std::vector<const char*> none;
  if (controlId == IDC_BLEND) return blend;
  if (controlId == IDC_ORIENTATION) return orientation;
  return none;
}

// Labels such as "X" occur in several groups, so the title tells them apart: "Effect Size X".
// Counts and Timing has labels that are clear alone, and its steps are just "Initial Particles".
std::string StepName(const PanelGroup& group, const PanelRow& row) {
  return group.NamesSteps ? std::string(group.Title) + " " + row.Label : row.Label;
}

namespace {

// Null for an id the table does not hold; callers must test for it before using the field.
const ConfigField* FieldOf(int controlId) {
  for (const ConfigField& field : ConfigFields()) {
    if (field.controlId == controlId) return &field;
  }
  return nullptr;
}

// The index a list holds; null for every other control.
template <typename Values>
auto ListIndexOf(Values& values, int controlId) -> decltype(&values.m_blendIndex) {
  // The return type follows the constness of `values`: RowText gets a pointer it can only read
  // through, EditRow one it can write through.
  if (controlId == IDC_BLEND) return &values.m_blendIndex;
  if (controlId == IDC_ORIENTATION) return &values.m_orientationIndex;
  return nullptr;
}

}  // namespace

std::string RowText(const ConfigValues& values, int controlId) {
  // Lists are tried before the field table, here and in EditRow, so a list needs no entry in that
  // table.
  if (const int32_t* index = ListIndexOf(values, controlId)) {
    return FormatDialogInteger(*index);
  }
  const ConfigField* field = FieldOf(controlId);
  if (field == nullptr) return {};
  if (const auto* integer = std::get_if<int32_t ConfigValues::*>(&field->member)) {
    const int32_t value = values.**integer;
    return field->kind == ConfigField::Kind::Check ? (value != 0 ? "1" : "0")
                                                   : FormatDialogInteger(value);
  }
  return FormatDialogReal(values.*std::get<double ConfigValues::*>(field->member));
}

// `values` is a copy, so a refused edit leaves the caller's values as they were; the changed set
// exists only in the result.
std::variant<ConfigValues, std::string> EditRow(ConfigValues values, int controlId,
                                                std::string_view text) {
  const ConfigField* field = FieldOf(controlId);
  int32_t* index = ListIndexOf(values, controlId);
  if (index == nullptr && field == nullptr) return std::string("Unknown field.");
  // The order of this test matters: for a list `field` may be null, and the check on `index` keeps
  // it from being read.
  if (index != nullptr || field->kind != ConfigField::Kind::Real) {
    const auto number = ParseDialogInteger(text);
    if (!number) return std::string(kEnterIntegerMessage);
    if (index != nullptr) {
      *index = *number;
    } else {
      int32_t& target = values.*std::get<int32_t ConfigValues::*>(field->member);
      // A check box stores 1 for any number but 0, so "5" is kept as 1.
      target = field->kind == ConfigField::Kind::Check ? (*number != 0 ? 1 : 0) : *number;
    }
  } else {
    const auto number = ParseDialogReal(text);
    if (!number) return std::string(kEnterNumberMessage);
    values.*std::get<double ConfigValues::*>(field->member) = *number;
  }
  // All values are checked, not just the edited one, because a rule can tie several together: a
  // smaller effect size can be refused for leaving the origin outside.
  if (const auto problem = ValidateConfigValues(values)) return std::string(problem->Message);
  return values;
}

std::optional<std::string> SpinText(int controlId, std::string_view text, double step, bool up,
                                    bool big) {
  const ConfigField* field = FieldOf(controlId);
  if (field == nullptr) return std::nullopt;
  // A step of 0.5 spun down with `big` gives -5.
  const double delta = (up ? 1 : -1) * step * (big ? 10 : 1);
  if (field->kind == ConfigField::Kind::Real) {
    const auto value = ParseDialogReal(text);
    if (!value) return std::nullopt;
    // Formatting also hides binary rounding: 0.2 spun up by 0.1 reads "0.3". The result is not
    // held to any range here.
    return FormatDialogReal(*value + delta);
  }
  if (field->kind == ConfigField::Kind::Check) return std::nullopt;
  const auto value = ParseDialogInteger(text);
  if (!value) return std::nullopt;
  // The sum is made in double, where it cannot overflow, and clamped before the cast, which is
  // undefined for a value outside int32_t. Spinning 2147483647 up by 10 thus stays at 2147483647.
  const double spun = std::round(static_cast<double>(*value) + delta);
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return FormatDialogInteger(static_cast<int32_t>(std::clamp(spun, kLow, kHigh)));
}
