#include "app/panels/PanelSettings.h"

#include <algorithm>

#include <wx/fileconf.h>

#include "app/settings/SettingsFile.h"

namespace {

constexpr const char* kGroup = "/Properties Panel/";
constexpr const char* kTimelineGroup = "/Timeline/";
constexpr int kMinWidth = 80;
constexpr int kMaxWidth = 4000;

}  // namespace

PanelSettings LoadPanelSettings() {
  PanelSettings settings;
  const auto config = ReadSettingsFile();
  long visible = 1;
  long width = settings.Width;
  config->Read(wxString(kGroup) + "Visible", &visible, 1L);
  config->Read(wxString(kGroup) + "Width", &width, static_cast<long>(settings.Width));
  long timelineVisible = 1;
  config->Read(wxString(kTimelineGroup) + "Visible", &timelineVisible, 1L);
  settings.Visible = visible != 0;
  settings.TimelineVisible = timelineVisible != 0;
  settings.Width = static_cast<int>(std::clamp<long>(width, kMinWidth, kMaxWidth));
  return settings;
}

bool SavePanelSettings(const PanelSettings& settings) {
  return UpdateSettingsFile([&](wxFileConfig& config) {
    config.Write(wxString(kGroup) + "Visible", settings.Visible ? 1L : 0L);
    config.Write(wxString(kGroup) + "Width", static_cast<long>(settings.Width));
    config.Write(wxString(kTimelineGroup) + "Visible", settings.TimelineVisible ? 1L : 0L);
  });
}
