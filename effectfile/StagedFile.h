#pragma once
#include <string>
#include <string_view>

// A file that appears at its target path only once it is complete. Open
// makes a new temporary file beside the target (a hidden name in the same
// folder); the caller writes it, through Descriptor() or by opening
// TemporaryPath() itself; Commit flushes it to disk and renames it over the
// target. Dropped without a commit, it removes the temporary file, so a
// failure or an interruption at any point leaves the target as it was.
// A symbolic link at the target is followed and its target replaced (or
// created, when the link dangles); the new file keeps the permission bits of
// the file it replaces (a new file gets 0666 less the umask). A file that
// the caller may not write is never replaced. Temporary files of earlier
// writes to the same target whose process has died are removed by Open.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { Discard(); }
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file for `target`. False, with "<target>: <reason>"
  // in `error`, when it cannot be made (or the target is a folder).
  bool Open(const std::string& target, std::string* error = nullptr);
  // Appends `bytes` to the temporary file through its descriptor. False,
  // with "<target>: <reason>" in `error`, on a write error; the temporary
  // file is then removed.
  bool Write(std::string_view bytes, std::string* error = nullptr);
  // Flushes the temporary file to disk and closes its descriptor, keeping it
  // under its temporary name. Commit does this when it has not been done.
  bool Finish(std::string* error = nullptr);
  // Finish, then rename over the target. False with a message and the
  // temporary file removed on failure.
  bool Commit(std::string* error = nullptr);
  // Removes the temporary file (when not committed) and forgets everything.
  void Discard();

  int Descriptor() const { return Fd; }
  const std::string& TemporaryPath() const { return Temporary; }
  // The file that Commit replaces (a symbolic link resolved).
  const std::string& Target() const { return Target_; }

 private:
  bool Fail(std::string* error, int code);

  std::string Target_;
  std::string Folder;
  std::string Temporary;
  int Fd = -1;
};
