#pragma once
// The most recently opened or saved files, newest first, and their menu
// names. No wx: the INI storage is ProfileSettings'.

#include <cstddef>
#include <string>
#include <vector>

class RecentFileList {
 public:
  explicit RecentFileList(size_t capacity) : m_capacity(capacity) {}

  // Moves `path` to the front (adding it when new) and forgets the oldest
  // entry beyond the capacity.
  void Add(const std::string& path);
  void Remove(size_t index);
  void Assign(std::vector<std::string> entries);
  const std::vector<std::string>& Entries() const { return m_entries; }
  size_t Capacity() const { return m_capacity; }

  // The menu name of `path`: the file name alone when the file is in
  // `currentDir`; otherwise the path shortened to `maxChars` by putting
  // "..." for leading folders ("/.../effects/fire.vpe"), and the file name
  // alone when even that is too long.
  static std::string DisplayName(const std::string& path, const std::string& currentDir,
                                 size_t maxChars = 30);

 private:
  size_t m_capacity;
  std::vector<std::string> m_entries;
};
