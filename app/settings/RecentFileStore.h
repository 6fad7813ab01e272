#pragma once
// The recent-file list in the settings file (SettingsFile.h): the section
// [Recent File List], File1 (the newest) to File8. Entries longer than the
// system's path limit are dropped when read.

#include <functional>
#include <optional>

#include "app/core/RecentFileList.h"

// The list the settings file holds; empty when there is none or the file
// cannot be used.
RecentFileList LoadRecentFiles();
// Re-reads the list (another running copy may have changed it), applies
// `change` to it and writes it back, all under the settings file's lock.
// The list now stored; nothing when the file cannot be used or written.
std::optional<RecentFileList> UpdateRecentFiles(const std::function<void(RecentFileList&)>& change);
