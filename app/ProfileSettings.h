#pragma once
// The program's INI file: $XDG_CONFIG_HOME/Orvandel/Vornidax.conf (default
// ~/.config/Orvandel/Vornidax.conf). It holds only the recent-file list, in
// the section [Recent File List] as File1..File8.

#include <string>

class RecentFileList;

std::string ProfileFilePath();
void LoadRecentFileList(RecentFileList& list);
// Writes the list (creating the folders when needed); false when the file
// could not be written.
bool SaveRecentFileList(const RecentFileList& list);
