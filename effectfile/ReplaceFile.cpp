#include "effectfile/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Leaves errno at `code` too, for callers that report it.
bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  errno = code;
  return false;
}

// The file that a save to `path` must replace: a symbolic link's target, so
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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view contents, std::string* error) {
  const std::string target = ResolveTarget(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return Fail(error, target, EISDIR);

  struct stat previous;
  const bool existed = ::stat(target.c_str(), &previous) == 0;
  if (existed && !S_ISREG(previous.st_mode)) return Fail(error, target, S_ISDIR(previous.st_mode) ? EISDIR : EINVAL);

  // A hidden name beside the target, short enough for any file system.
  const std::string prefix = (slash == std::string::npos ? "" : folder + "/") + "." + name.substr(0, 64) + ".tmp-" +
                             std::to_string(::getpid()) + "-";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = prefix + std::to_string(temporaryCounter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Fail(error, target, errno);
  }
  if (fd < 0) return Fail(error, target, EEXIST);

  auto abandon = [&](int code) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Fail(error, target, code);
  };
  if (existed && ::fchmod(fd, previous.st_mode & 07777) != 0) return abandon(errno);
  if (!WriteAll(fd, contents)) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return Fail(error, target, code);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return Fail(error, target, code);
  }
  // Make the rename itself durable; the file is already in place, so a
  // failure here does not make the save fail.
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}
