/*
 * Converts between the numbered entries of the settings file and a RecentFileList. Loading and
 * updating both go through ReadList; an update also runs the caller's change and WriteList inside
 * one UpdateSettingsFile callback, so the three steps share its lock.
 */
#include "app/settings/RecentFileStore.h"

#include <climits>
#include <string>
#include <vector>

#include <wx/fileconf.h>

#include "app/resources/ResourceIds.h"
#include "app/settings/SettingsFile.h"

namespace {

wxString Key(size_t number) { return wxString::Format("/Recent File List/File%zu", number); }

RecentFileList ReadList(const wxFileConfig& config) {
  RecentFileList list(kMaxRecentFiles);
  std::vector<std::string> entries;
  // A missing or empty number is passed over, not taken as the end: File1 and File3 alone give two
  // entries.
  for (size_t number = 1; number <= list.Capacity(); ++number) {
    wxString value;
    if (!config.Read(Key(number), &value) || value.empty()) continue;
    std::string entry = value.utf8_string();
    if (entry.size() >= PATH_MAX) continue;  // no file has such a name
    entries.push_back(std::move(entry));
  }
  list.Assign(entries);
  return list;
}

void WriteList(wxFileConfig& config, const RecentFileList& list) {
  // Clears every number first, so a shortened list leaves no old names behind.
  for (size_t number = 1; number <= list.Capacity(); ++number) config.DeleteEntry(Key(number), false);
  size_t number = 1;
  for (const std::string& entry : list.Entries()) {
    // A name with a line break is not kept, as a line of the file could not hold it.
    if (entry.find_first_of("\r\n") != std::string::npos) continue;
    config.Write(Key(number++), wxString::FromUTF8(entry));
  }
}

}  // namespace

RecentFileList LoadRecentFiles() { return ReadList(*ReadSettingsFile()); }

std::optional<RecentFileList> UpdateRecentFiles(const std::function<void(RecentFileList&)>& change) {
  std::optional<RecentFileList> stored;
  const bool written = UpdateSettingsFile([&](wxFileConfig& config) {
    RecentFileList list = ReadList(config);
    change(list);
    WriteList(config, list);
    stored = list;
  });
  // The callback fills stored before the file is written, so only written tells whether the list
  // was kept.
  if (!written) return std::nullopt;
  return stored;
}
