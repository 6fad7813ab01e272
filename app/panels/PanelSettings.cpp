/*
 * Keeps the timeline bar's visibility as a number in one group of the settings file.
 */
#include "app/panels/PanelSettings.h"

#include <wx/fileconf.h>

#include "app/settings/SettingsFile.h"

namespace {

constexpr const char* kTimelineGroup = "/Timeline/";

}  // namespace

PanelSettings LoadPanelSettings() {
  PanelSettings settings;
  const auto config = ReadSettingsFile();
  long timelineVisible = 1;
  config->Read(wxString(kTimelineGroup) + "Visible", &timelineVisible, 1L);
  // Any number but 0 means shown; a missing key reads as 1.
  settings.TimelineVisible = timelineVisible != 0;
  return settings;
}

bool SavePanelSettings(const PanelSettings& settings) {
  return UpdateSettingsFile([&](wxFileConfig& config) {
    config.Write(wxString(kTimelineGroup) + "Visible", settings.TimelineVisible ? 1L : 0L);
  });
}
