#pragma once
// Decides when the open effect file has changed on disk and should be read
// again. No wx and no clock of its own: the folder watcher reports what it
// sees and the caller passes the time, so every rule is tested directly.
//
// - Changes are collected until they settle: no further change for 200 ms.
// - Then the file's content is compared with the content the document last
//   had from or gave to the file (opened, saved, reloaded, or a reload the
//   user declined). Only a different content asks for a reload, so the
//   program's own saves, and writes that put back the same bytes, never do.
// - A file that cannot be read (deleted, or not yet renamed into place) asks
//   for nothing; the change that brings it back does.

#include <cstdint>
#include <optional>
#include <string>

// What a file holds, in brief: its length and a 64-bit hash of its bytes.
struct FileContent {
  uint64_t Size = 0;
  uint64_t Hash = 0;
  bool operator==(const FileContent&) const = default;
};

FileContent ContentOf(const std::string& bytes);
// Reads the regular file at `path` in pieces; nothing when it cannot be
// opened or is not a regular file.
std::optional<FileContent> ReadFileContent(const std::string& path);

class DiskChangeTracker {
 public:
  static constexpr uint64_t kSettleMs = 200;

  // The document's file holds `content` now.
  void SetKnownContent(const FileContent& content) { m_known = content; }
  // No file to follow (a new document): forgets the content and any change.
  void Forget();

  // A change to the file was seen at `nowMs` (any monotonic milliseconds).
  void Changed(uint64_t nowMs);
  // Milliseconds from `nowMs` until the changes settle (0: they have);
  // nothing while no change is pending.
  std::optional<uint64_t> MillisecondsUntilSettled(uint64_t nowMs) const;
  // Once settled: given what the file holds now (nothing when it cannot be
  // read), true when the document should read it again. Clears the pending
  // change either way.
  bool ShouldReload(const std::optional<FileContent>& content);

 private:
  std::optional<FileContent> m_known;
  std::optional<uint64_t> m_lastChangeMs;
};
