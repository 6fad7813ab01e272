/*
 * Loads and saves the visibility of the properties panel and the timeline, and the panel's width.
 * Both directions first check that the settings file is usable, then go through a wxFileConfig
 * opened on it. Loading falls back to defaults, while saving reports failure.
 */
#include "app/PanelSettings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

#include <wx/fileconf.h>

#include "app/ProfileSettings.h"

namespace {

constexpr const char* kGroup = "/Properties Panel/";
constexpr const char* kTimelineGroup = "/Timeline/";
constexpr int kMinWidth = 80;
constexpr int kMaxWidth = 4000;

// A settings file that is anything but a small regular file is left alone.
bool Usable(const std::string& path) {
  struct stat info;
  // A file that does not exist yet counts as usable, so the first save can create it; other stat
  // errors do not.
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) && info.st_size <= 1024 * 1024;
}

std::unique_ptr<wxFileConfig> OpenSettings(const std::string& path) {
  return std::make_unique<wxFileConfig>(wxString(), wxString(), wxString::FromUTF8(path),
                                        wxString(), wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

PanelSettings LoadPanelSettings() {
  PanelSettings settings;
  const std::string path = ProfileFilePath();
  if (!Usable(path)) return settings;
  const auto config = OpenSettings(path);
  long visible = 1;
  long width = settings.Width;
  config->Read(wxString(kGroup) + "Visible", &visible, 1L);
  config->Read(wxString(kGroup) + "Width", &width, static_cast<long>(settings.Width));
  long timelineVisible = 1;
  config->Read(wxString(kTimelineGroup) + "Visible", &timelineVisible, 1L);
  settings.Visible = visible != 0;
  settings.TimelineVisible = timelineVisible != 0;
  // Clamped while still a long, so a huge stored number cannot overflow the int: 5 becomes 80 and
  // 100000 becomes 4000.
  settings.Width = static_cast<int>(std::clamp<long>(width, kMinWidth, kMaxWidth));
  return settings;
}

bool SavePanelSettings(const PanelSettings& settings) {
  const std::string path = ProfileFilePath();
  if (!Usable(path)) return false;
  std::error_code ignored;
  // The error can be ignored here because a folder that is still missing makes the Flush below
  // fail.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // Opening reads the existing entries, which is why Flush writes the other sections back.
  const auto config = OpenSettings(path);
  config->Write(wxString(kGroup) + "Visible", settings.Visible ? 1L : 0L);
  config->Write(wxString(kGroup) + "Width", static_cast<long>(settings.Width));
  config->Write(wxString(kTimelineGroup) + "Visible", settings.TimelineVisible ? 1L : 0L);
  return config->Flush();
}
