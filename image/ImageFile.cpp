/*
 * Reads one regular file into memory in chunks, under a size limit. Type and size are checked on
 * the open descriptor before any reading, and reaching the end of the file is the one successful
 * way out; errors in the loop break to a shared close that also drops the partial bytes.
 */
#include "image/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxImageFileBytes) {
    error = "file larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MiB";
    ::close(fd);
    return false;
  }
  // This reserves space without setting the size, so a file that shrinks meanwhile simply yields
  // fewer bytes.
  bytes.reserve(static_cast<size_t>(info.st_size));
  // The size may change while reading: the limit holds for what is read.
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data arrived, so it is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // The message is built before close, which could overwrite errno.
      error = std::string("cannot read: ") + std::strerror(errno);
      break;
    }
    if (count == 0) {
      ::close(fd);
      return true;
    }
    if (bytes.size() + static_cast<size_t>(count) > kMaxImageFileBytes) {
      error = "file larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MiB";
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  ::close(fd);
  bytes.clear();
  return false;
}
