/*
 * Plans how a saved effect keeps finding its texture, and saves the effect together with a copy of
 * that texture. Planning only reads: it compares file contents and returns a name, a destination
 * and a need. Saving stages both new files under temporary names, then renames the texture and
 * after it the effect. Reasons for failure travel in errno from the file helpers up to Fail, which
 * turns them into text and sets errno again.
 */
#include "effectfile/TextureBeside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "effectfile/EffectFile.h"
#include "effectfile/EffectPaths.h"
#include "effectfile/StagedFile.h"
#include "sim/ParticleSystem.h"

namespace {

// 65536 bytes at a time, so copying or comparing takes the same memory however large the texture
// is.
constexpr size_t kChunkBytes = size_t{1} << 16;

// A file descriptor closed when it goes.
class ReadOnlyFile {
 public:
  // Regular files only: a FIFO could block the save.
  explicit ReadOnlyFile(const std::string& path) : Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (Fd < 0) return;
    struct stat info;
    int code = 0;
    // The check is made on the open descriptor rather than the path, so the file checked is the
    // one read.
    if (::fstat(Fd, &info) != 0)
      code = errno;
    else if (S_ISDIR(info.st_mode))
      code = EISDIR;
    else if (!S_ISREG(info.st_mode))
      code = EINVAL;
    if (code != 0) {
      ::close(Fd);
      Fd = -1;
      // close may change errno, so the reason is set again after it; callers read it when IsOpen
      // is false.
      errno = code;
      return;
    }
    Size = info.st_size;
  }
  ~ReadOnlyFile() {
    if (Fd >= 0) ::close(Fd);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return Fd >= 0; }
  off_t Bytes() const { return Size; }
  // Up to `size` bytes; 0 at the end, -1 (errno set) on an error.
  ssize_t Read(char* buffer, size_t size) const {
    for (;;) {
      const ssize_t got = ::read(Fd, buffer, size);
      if (got >= 0 || errno != EINTR) return got;
    }
  }
  // Exactly `size` bytes, or false.
  bool ReadFully(char* buffer, size_t size) const {
    while (size > 0) {
      const ssize_t got = Read(buffer, size);
      // Also false when the file ends early, as when it shrank after its size was taken.
      if (got <= 0) return false;
      buffer += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int Fd = -1;
  off_t Size = 0;
};

bool Fail(std::string* why, const std::string& prefix, int code) {
  if (why) *why = prefix + std::strerror(code);
  errno = code;
  return false;
}

// Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole string is the name.
// "a/b.png" gives "b.png".
std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// The whole of `from` into the temporary file of `to`, flushed to disk.
bool StageCopy(const std::string& from, const std::string& to, StagedFile& staged, std::string* why) {
  const std::string prefix = "Texture " + FileNameOf(to) + ": ";
  ReadOnlyFile source(from);
  if (!source.IsOpen()) return Fail(why, prefix, errno);
  // StagedFile's own message, which starts with the whole target path, is not asked for; the errno
  // it leaves is enough for one that starts with the file name.
  if (!staged.Open(to)) return Fail(why, prefix, errno);
  const auto buffer = std::make_unique<char[]>(kChunkBytes);
  for (;;) {
    const ssize_t got = source.Read(buffer.get(), kChunkBytes);
    if (got < 0) return Fail(why, prefix, errno);
    if (got == 0) break;
    if (!staged.Write(std::string_view(buffer.get(), static_cast<size_t>(got)))) return Fail(why, prefix, errno);
  }
  if (!staged.Finish()) return Fail(why, prefix, errno);
  return true;
}

}  // namespace

bool SameFileContent(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  ReadOnlyFile first(a), second(b);
  // Sizes are compared first, so files of different length are not read at all; two empty files
  // skip the loop and count as equal.
  if (!first.IsOpen() || !second.IsOpen() || first.Bytes() != second.Bytes()) return false;
  const auto bufferA = std::make_unique<char[]>(kChunkBytes);
  const auto bufferB = std::make_unique<char[]>(kChunkBytes);
  for (off_t left = first.Bytes(); left > 0;) {
    const size_t chunk = static_cast<size_t>(std::min<off_t>(left, static_cast<off_t>(kChunkBytes)));
    if (!first.ReadFully(bufferA.get(), chunk) || !second.ReadFully(bufferB.get(), chunk)) return false;
    if (std::memcmp(bufferA.get(), bufferB.get(), chunk) != 0) return false;
    left -= static_cast<off_t>(chunk);
  }
  return true;
}

TextureForSave PlanTextureForSave(const std::string& name, const std::string& source,
                                  const std::string& effectPath) {
  TextureForSave plan;
  plan.Name = name;
  plan.Source = source;
  if (name.empty() || source.empty()) return plan;
  const std::string folder = EffectDirectory(effectPath);
  plan.Destination = TexturePath(folder, name);
  if (SameFileContent(plan.Destination, source)) return plan;
  // A name with a folder part that no longer leads to the texture gives way
  // to the file name alone, beside the effect.
  const std::string fileName = FileNameOf(name);
  if (fileName != name) {
    const std::string beside = TexturePath(folder, fileName);
    if (SameFileContent(beside, source)) {
      plan.Name = fileName;
      plan.Destination = beside;
      return plan;
    }
  }
  // The comparisons above are also false when the source cannot be read, so that case is told
  // apart here, before a copy is planned.
  if (ReadOnlyFile readable(source); !readable.IsOpen()) {
    plan.What = TextureForSave::Need::Lost;
    plan.Error = std::strerror(errno);
    return plan;
  }
  plan.Name = fileName;
  plan.Destination = TexturePath(folder, fileName);
  struct stat info;
  plan.What = ::stat(plan.Destination.c_str(), &info) == 0 ? TextureForSave::Need::Replace
                                                            : TextureForSave::Need::Copy;
  return plan;
}

bool SaveEffectWithTexture(const ParticleSystem& system, const std::string& path,
                           const std::string& copyFrom, const std::string& copyTo, std::string* why) {
  if (copyFrom.empty()) {
    return SaveEffectFile(system, path) || Fail(why, "", errno);
  }
  // Refused before anything is staged: a line break would split the line that holds the name.
  if (system.TextureFile.find_first_of("\r\n") != std::string::npos) return Fail(why, "", EINVAL);
  StagedFile effect, texture;
  // Finishing the effect before the texture is renamed means that a full disk shows up while both
  // old files are still in place.
  if (!effect.Open(path) || !effect.Write(FormatEffectText(system)) || !effect.Finish()) return Fail(why, "", errno);
  if (!StageCopy(copyFrom, copyTo, texture, why)) return false;
  if (!texture.Commit()) return Fail(why, "Texture " + FileNameOf(copyTo) + ": ", errno);
  return effect.Commit() || Fail(why, "", errno);
}
