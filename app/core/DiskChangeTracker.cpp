/*
 * Hashes file contents and keeps two optional values: the content last known and the time of the
 * last change. Changed restarts the wait, MillisecondsUntilSettled counts it down, and
 * ShouldReload ends it by comparing the content it is given with the known one. ShouldReload does
 * not record the new content; that takes a call to SetKnownContent.
 */
#include "app/core/DiskChangeTracker.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FNV-1a, 64 bits, with the length beside it: enough to tell one version of
// an effect file from the next.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Carries the hash on from where it stood, so a file read in pieces gets the same result as
// ContentOf gives for the whole string.
void HashInto(uint64_t& hash, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
}

}  // namespace

FileContent ContentOf(const std::string& bytes) {
  FileContent content{bytes.size(), kFnvOffset};
  HashInto(content.Hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return content;
}

std::optional<FileContent> ReadFileContent(const std::string& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not block the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info;
  // Checked on the open descriptor, so the file examined is the one that is read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  FileContent content{0, kFnvOffset};
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (count == 0) break;
    HashInto(content.Hash, buffer, static_cast<size_t>(count));
    content.Size += static_cast<uint64_t>(count);
  }
  ::close(fd);
  return content;
}

void DiskChangeTracker::Forget() {
  m_known.reset();
  m_lastChangeMs.reset();
}

void DiskChangeTracker::Changed(uint64_t nowMs) { m_lastChangeMs = nowMs; }

std::optional<uint64_t> DiskChangeTracker::MillisecondsUntilSettled(uint64_t nowMs) const {
  if (!m_lastChangeMs) return std::nullopt;
  // With a last change at 1000 the wait ends at 1200: at 1150 this gives 50, from 1200 on 0.
  const uint64_t settledAt = *m_lastChangeMs + kSettleMs;
  return nowMs >= settledAt ? 0 : settledAt - nowMs;
}

bool DiskChangeTracker::ShouldReload(const std::optional<FileContent>& content) {
  m_lastChangeMs.reset();
  if (!content) return false;
  return !m_known || *content != *m_known;
}
