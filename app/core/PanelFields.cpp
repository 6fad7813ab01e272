#include "app/core/PanelFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/ConfigValidation.h"
#include "app/core/DataExchange.h"

const std::vector<PanelGroup>& PanelGroups() {
  static const std::vector<PanelGroup> groups = {
      {"Counts and Timing", false,
       {{1000, "Number of Particles", 1},
        {1020, "Update Step (ms)", 1},
        {1014, "Initial Particles", 1},
        {1016, "Max Particle Age (ms)", 10},
        {1037, "Min Update Particles", 1},
        {1015, "Max Update Particles", 1}}},
      {"Creation", true,
       {{1030, "Origin X", 0.5},
        {1031, "Origin Y", 0.5},
        {1032, "Origin Z", 0.5},
        {1026, "Random Offset X", 0.5},
        {1027, "Random Offset Y", 0.5},
        {1028, "Random Offset Z", 0.5},
        {1029, "Random Offset Enabled", 1}}},
      {"Rendering", true,
       {{kBlendListId, "Blend Type", 1},
        {1019, "Depth Sort", 1},
        {kOrientationListId, "Orientation Type", 1},
        {1033, "Manual Orientation X", 0.1},
        {1035, "Manual Orientation Y", 0.1},
        {1036, "Manual Orientation Z", 0.1}}},
      {"Particle Size", true, {{1002, "Birth", 0.1}, {1017, "Death", 0.1}}},
      {"Effect Size", true, {{1007, "X", 1}, {1008, "Y", 1}, {1009, "Z", 1}}},
      {"Initial Acceleration", true,
       {{1010, "X", 0.5},
        {1011, "Y", 0.5},
        {1012, "Z", 0.5},
        {1013, "Random Variation (degrees)", 1}}},
      {"Update Acceleration", true,
       {{1003, "X", 0.5},
        {1004, "Y", 0.5},
        {1005, "Z", 0.5},
        {1006, "Random Variation (degrees)", 1}}},
      {"Line Attractor", true,
       {{1038, "Start X", 0.5},
        {1039, "Start Y", 0.5},
        {1040, "Start Z", 0.5},
        {1043, "End X", 0.5},
        {1044, "End Y", 0.5},
        {1045, "End Z", 0.5},
        {1041, "Strength", 1},
        {1042, "Enabled", 1}}},
      {"Point Attractor", true,
       {{1021, "X", 0.5},
        {1022, "Y", 0.5},
        {1023, "Z", 0.5},
        {1024, "Strength", 1},
        {1025, "Enabled", 1}}},
  };
  return groups;
}

const std::vector<const char*>& ListEntries(int controlId) {
  static const std::vector<const char*> blend = {"Additive", "Layered"};
  static const std::vector<const char*> orientation = {"Camera Up", "Manual Up", "Particle Up"};
  static const std::vector<const char*> none;
  if (controlId == kBlendListId) return blend;
  if (controlId == kOrientationListId) return orientation;
  return none;
}

std::string StepName(const PanelGroup& group, const PanelRow& row) {
  return group.NamesSteps ? std::string(group.Title) + " " + row.Label : row.Label;
}

namespace {

const ConfigField* FieldOf(int controlId) {
  for (const ConfigField& field : ConfigFields()) {
    if (field.controlId == controlId) return &field;
  }
  return nullptr;
}

// The index a list holds; null for every other control.
template <typename Values>
auto ListIndexOf(Values& values, int controlId) -> decltype(&values.m_blendIndex) {
  if (controlId == kBlendListId) return &values.m_blendIndex;
  if (controlId == kOrientationListId) return &values.m_orientationIndex;
  return nullptr;
}

}  // namespace

std::string RowText(const ConfigValues& values, int controlId) {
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

std::variant<ConfigValues, std::string> EditRow(ConfigValues values, int controlId,
                                                std::string_view text) {
  const ConfigField* field = FieldOf(controlId);
  int32_t* index = ListIndexOf(values, controlId);
  if (index == nullptr && field == nullptr) return std::string("Unknown field.");
  if (index != nullptr || field->kind != ConfigField::Kind::Real) {
    const auto number = ParseDialogInteger(text);
    if (!number) return std::string(kEnterIntegerMessage);
    if (index != nullptr) {
      *index = *number;
    } else {
      int32_t& target = values.*std::get<int32_t ConfigValues::*>(field->member);
      target = field->kind == ConfigField::Kind::Check ? (*number != 0 ? 1 : 0) : *number;
    }
  } else {
    const auto number = ParseDialogReal(text);
    if (!number) return std::string(kEnterNumberMessage);
    values.*std::get<double ConfigValues::*>(field->member) = *number;
  }
  if (const auto problem = ValidateConfigValues(values)) return std::string(problem->Message);
  return values;
}

std::optional<std::string> SpinText(int controlId, std::string_view text, double step, bool up,
                                    bool big) {
  const ConfigField* field = FieldOf(controlId);
  if (field == nullptr) return std::nullopt;
  const double delta = (up ? 1 : -1) * step * (big ? 10 : 1);
  if (field->kind == ConfigField::Kind::Real) {
    const auto value = ParseDialogReal(text);
    if (!value) return std::nullopt;
    return FormatDialogReal(*value + delta);
  }
  if (field->kind == ConfigField::Kind::Check) return std::nullopt;
  const auto value = ParseDialogInteger(text);
  if (!value) return std::nullopt;
  const double spun = std::round(static_cast<double>(*value) + delta);
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return FormatDialogInteger(static_cast<int32_t>(std::clamp(spun, kLow, kHigh)));
}
