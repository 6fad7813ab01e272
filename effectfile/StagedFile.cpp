#include "effectfile/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The file that a write to `path` must replace: a symbolic link's target, so
// that saving through a link updates the file it points to.
std::string ResolveTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    Target_ = std::move(other.Target_);
    Folder = std::move(other.Folder);
    Temporary = std::move(other.Temporary);
    Fd = std::exchange(other.Fd, -1);
    other.Temporary.clear();
  }
  return *this;
}

// Leaves errno at `code` too, for callers that report it.
bool StagedFile::Fail(std::string* error, int code) {
  if (error) *error = Target_ + ": " + std::strerror(code);
  Discard();
  errno = code;
  return false;
}

bool StagedFile::Open(const std::string& target, std::string* error) {
  Discard();
  Target_ = ResolveTarget(target);
  const size_t slash = Target_.rfind('/');
  Folder = slash == std::string::npos ? "." : slash == 0 ? "/" : Target_.substr(0, slash);
  const std::string name = slash == std::string::npos ? Target_ : Target_.substr(slash + 1);
  if (name.empty()) return Fail(error, EISDIR);

  struct stat previous;
  const bool existed = ::stat(Target_.c_str(), &previous) == 0;
  if (existed && !S_ISREG(previous.st_mode)) return Fail(error, S_ISDIR(previous.st_mode) ? EISDIR : EINVAL);

  // A hidden name beside the target, short enough for any file system.
  const std::string prefix = (slash == std::string::npos ? "" : Folder + "/") + "." + name.substr(0, 64) +
                             ".tmp-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100 && Fd < 0; ++attempt) {
    std::string candidate = prefix + std::to_string(temporaryCounter++);
    Fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) Temporary = std::move(candidate);
    else if (errno != EEXIST) return Fail(error, errno);
  }
  if (Fd < 0) return Fail(error, EEXIST);
  if (existed && ::fchmod(Fd, previous.st_mode & 07777) != 0) return Fail(error, errno);
  return true;
}

bool StagedFile::Write(std::string_view bytes, std::string* error) {
  if (Fd < 0) return Fail(error, EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(Fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(error, written == 0 ? EIO : errno);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool StagedFile::Finish(std::string* error) {
  if (Temporary.empty()) return Fail(error, EBADF);
  if (Fd < 0) return true;
  if (::fsync(Fd) != 0) return Fail(error, errno);
  const int fd = std::exchange(Fd, -1);
  if (::close(fd) != 0) return Fail(error, errno);
  return true;
}

bool StagedFile::Commit(std::string* error) {
  if (!Finish(error)) return false;
  if (::rename(Temporary.c_str(), Target_.c_str()) != 0) return Fail(error, errno);
  Temporary.clear();
  // Make the rename itself durable; the file is already in place, so a
  // failure here does not make the commit fail.
  const int directory = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

void StagedFile::Discard() {
  if (Fd >= 0) ::close(std::exchange(Fd, -1));
  if (!Temporary.empty()) ::unlink(Temporary.c_str());
  Temporary.clear();
}
