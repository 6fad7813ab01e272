#include "effectfile/StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The file that a write to `path` must replace: a symbolic link's target, so
// that saving through a link updates (or, when the link dangles, creates) the
// file it points to. Relative targets count from the link's own folder.
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (hops == 40) {
      errno = ELOOP;
      return false;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<size_t>(length));
    const size_t slash = target.rfind('/');
    target = link.front() == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Temporary files are "<stem>PID-N". Those whose process no longer runs were
// left by a write that was killed; removing them at the next write of the
// same file keeps them from piling up.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, stem.size()) != stem) continue;
    const std::string_view rest = name.substr(stem.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)))
      continue;
    const long pid = std::stol(std::string(rest.substr(0, dash)));
    if (pid <= 0 || pid > INT32_MAX || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
  }
  ::closedir(directory);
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
  if (!ResolveTarget(target, Target_)) {
    Target_ = target;
    return Fail(error, errno);
  }
  const size_t slash = Target_.rfind('/');
  Folder = slash == std::string::npos ? "." : slash == 0 ? "/" : Target_.substr(0, slash);
  const std::string name = slash == std::string::npos ? Target_ : Target_.substr(slash + 1);
  if (name.empty()) return Fail(error, EISDIR);

  struct stat previous;
  const bool existed = ::stat(Target_.c_str(), &previous) == 0;
  if (existed && !S_ISREG(previous.st_mode)) return Fail(error, S_ISDIR(previous.st_mode) ? EISDIR : EINVAL);
  // The rename would replace a file that the caller may not write (read-only,
  // or another user's in a writable folder); refuse as writing it would.
  if (existed && ::faccessat(AT_FDCWD, Target_.c_str(), W_OK, AT_EACCESS) != 0) return Fail(error, errno);

  // A hidden name beside the target, short enough for any file system.
  const std::string stem = "." + name.substr(0, 64) + ".tmp-";
  RemoveStaleTemporaries(Folder, stem);
  const std::string prefix = (slash == std::string::npos ? "" : Folder + "/") + stem + std::to_string(::getpid()) + "-";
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
