/*
 * Reads a whole file into memory in 64 KiB chunks until read returns 0. On failure the vector is
 * left empty and `error` says why.
 */
#include "render/image/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat info;
  // Only a hint for reserving: a file can grow while it is read, so the loop enforces the limit
  // itself.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kMaxImageFileBytes)
    bytes.reserve(static_cast<size_t>(info.st_size));
  constexpr size_t kChunk = 64 * 1024;
  for (;;) {
    // True once more than the limit has been read; a file of exactly the limit passes.
    if (bytes.size() + kChunk > kMaxImageFileBytes + kChunk) {
      error = "file larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MiB";
      break;
    }
    const size_t old = bytes.size();
    bytes.resize(old + kChunk);
    const ssize_t count = ::read(fd, bytes.data() + old, kChunk);
    if (count < 0 && errno == EINTR) {
      // Drops the unfilled chunk so that the retry writes at the same place.
      bytes.resize(old);
      continue;
    }
    if (count < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      break;
    }
    bytes.resize(old + static_cast<size_t>(count));
    if (count == 0) {
      ::close(fd);
      return true;
    }
  }
  ::close(fd);
  bytes.clear();
  return false;
}
