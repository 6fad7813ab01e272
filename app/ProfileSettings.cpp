#include "app/ProfileSettings.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/RecentFileList.h"

namespace {
const char* const kSection = "/Recent File List";

wxString ProfilePath() { return wxString::FromUTF8(ProfileFilePath()); }

std::unique_ptr<wxFileConfig> OpenProfile() {
  return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, ProfilePath(),
                                        wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}
}  // namespace

std::string ProfileFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return base + "/Orvandel/Vornidax.conf";
}

void LoadRecentFileList(RecentFileList& list) {
  auto profile = OpenProfile();
  std::vector<std::string> entries;
  for (size_t i = 1; i <= list.Capacity(); ++i) {
    wxString value;
    if (profile->Read(wxString::Format("%s/File%zu", kSection, i), &value) && !value.empty()) {
      entries.push_back(value.utf8_string());
    }
  }
  list.Assign(entries);
}

bool SaveRecentFileList(const RecentFileList& list) {
  const wxFileName file(ProfilePath());
  if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL)) {
    return false;
  }
  auto profile = OpenProfile();
  profile->DeleteGroup(kSection);
  const auto& entries = list.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    profile->Write(wxString::Format("%s/File%zu", kSection, i + 1),
                   wxString::FromUTF8(entries[i]));
  }
  return profile->Flush();
}
