#include "app/core/RecentFileList.h"

#include <algorithm>

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  const auto it = std::find(m_entries.begin(), m_entries.end(), path);
  if (it != m_entries.end()) m_entries.erase(it);
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > m_capacity) m_entries.resize(m_capacity);
}

void RecentFileList::Remove(size_t index) {
  if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<long>(index));
}

void RecentFileList::Assign(std::vector<std::string> entries) {
  m_entries.clear();
  // Oldest first, so that the first entry ends up in front.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) Add(*it);
}

std::string RecentFileList::DisplayName(const std::string& path, const std::string& currentDir,
                                        size_t maxChars) {
  const size_t slash = path.find_last_of('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash != std::string::npos) {
    std::string dir = path.substr(0, slash);
    std::string cwd = currentDir;
    while (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
    if (dir.empty()) dir = "/";
    if (!cwd.empty() && dir == cwd) return fileName;
  }
  if (path.size() <= maxChars) return path;

  // "<volume>/.../<tail>": the volume is empty for an absolute path and the
  // first component of a relative one.
  const size_t firstSlash = path.find('/');
  const std::string volume = firstSlash == std::string::npos ? "" : path.substr(0, firstSlash);
  const std::string ellipsis = volume + "/...";
  if (ellipsis.size() + 1 + fileName.size() > maxChars) return fileName;
  // The longest tail of whole components, starting at a '/', that fits.
  size_t tailStart = firstSlash;
  while (tailStart != std::string::npos && ellipsis.size() + (path.size() - tailStart) > maxChars) {
    tailStart = path.find('/', tailStart + 1);
  }
  if (tailStart == std::string::npos) return fileName;
  return ellipsis + path.substr(tailStart);
}
