/*
 * Locates the settings file and reads and rewrites its recent-file section as plain text lines.
 * Loading sorts the numbered entries into slots and hands the filled ones to the list. Saving
 * copies the other sections, appends a fresh recent-file section and swaps the result in through a
 * temporary file.
 */
#include "app/ProfileSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/RecentFileList.h"

namespace {
const char* const kSection = "[Recent File List]";

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the carriage return of a CRLF line, which would otherwise stop the section
    // header from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsSectionHeader(const std::string& line) { return !line.empty() && line.front() == '['; }
}  // namespace

std::string ProfileFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return base + "/Orvandel/Vornidax.conf";
}

void LoadRecentFileList(RecentFileList& list) {
  // One slot per number, so the order of the lines in the file does not matter.
  std::vector<std::string> entries(list.Capacity());
  bool inSection = false;
  for (const std::string& line : ReadLines(ProfileFilePath())) {
    if (IsSectionHeader(line)) {
      inSection = line == kSection;
      continue;
    }
    if (!inSection || line.rfind("File", 0) != 0) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // For "File3=x" the equals sign is at 5, so one character, "3", is converted and fills slot 2.
    // Text that is no number gives 0 and is dropped by the range test.
    const int number = std::atoi(line.substr(4, equals - 4).c_str());
    if (number >= 1 && static_cast<size_t>(number) <= entries.size()) {
      entries[number - 1] = line.substr(equals + 1);
    }
  }
  std::vector<std::string> present;
  for (std::string& entry : entries) {
    if (!entry.empty()) present.push_back(std::move(entry));
  }
  list.Assign(present);
}

bool SaveRecentFileList(const RecentFileList& list) {
  const std::filesystem::path path = ProfileFilePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  // Other sections of the file are kept as they are.
  std::ostringstream text;
  bool inSection = false;
  // Skips the old recent-file section wherever it stands; the new one goes to the end.
  for (const std::string& line : ReadLines(path)) {
    if (IsSectionHeader(line)) inSection = line == kSection;
    if (!inSection) text << line << '\n';
  }
  text << kSection << '\n';
  size_t number = 1;
  for (const std::string& entry : list.Entries()) {
    // A name with a line break cannot be stored in a line of the file.
    if (entry.find_first_of("\r\n") != std::string::npos) continue;
    // The number advances only for entries written, so a skipped name leaves no gap.
    text << "File" << number++ << '=' << entry << '\n';
  }
  const std::string temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  // The inner block has closed the stream by now. The temporary file lies in the same folder, so
  // the rename replaces the old file in one step, and its outcome overwrites the earlier error
  // value.
  std::filesystem::rename(temporary, path, error);
  if (error) std::remove(temporary.c_str());
  return !error;
}
