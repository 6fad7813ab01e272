#include "app/settings/SettingsFile.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/fileconf.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "app/core/ProfileSettings.h"

namespace {

constexpr off_t kMaxSettingsBytes = 1024 * 1024;

// True when there is no file yet or it is a regular file of at most 1 MiB.
bool Usable(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) && info.st_size <= kMaxSettingsBytes;
}

std::unique_ptr<wxFileConfig> Open(const std::string& path, bool usable) {
  // Lines the reader cannot make sense of are passed over without a word.
  const wxLogNull quiet;
  // An unusable file is never read: the settings start empty.
  const wxString file = usable ? wxString::FromUTF8(path) : wxString();
  auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), file, wxString(),
                                               usable ? wxCONFIG_USE_LOCAL_FILE : 0);
  // Values are file names and numbers, taken as they are ("$" included).
  config->SetExpandEnvVars(false);
  return config;
}

// An exclusive lock on "<settings file>.lock", held while the object lives.
class SettingsLock {
 public:
  explicit SettingsLock(const std::string& settingsPath) {
    const std::string path = settingsPath + ".lock";
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Another copy holds it only for a read and a write; one that hangs
    // must not freeze this one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!(m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~SettingsLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  bool Locked() const { return m_locked; }

 private:
  int m_fd = -1;
  bool m_locked = false;
};

// wxFileConfig writes a space in a section's name as "\ "; the file keeps
// the names as people write them ("[Recent File List]"), which wxFileConfig
// reads all the same.
std::string PlainSectionNames(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  bool lineStart = true, inHeader = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (lineStart) inHeader = c == '[';
    lineStart = c == '\n';
    if (lineStart) inHeader = false;
    if (inHeader && c == '\\' && i + 1 < text.size()) {
      if (text[i + 1] != ' ') plain += c;
      plain += text[++i];
      continue;
    }
    plain += c;
  }
  return plain;
}

// The settings as text, put in place of the file in one rename.
bool Write(wxFileConfig& config, const std::string& path) {
  wxMemoryOutputStream out;
  if (!config.Save(out)) return false;
  std::string text(out.GetSize(), '\0');
  out.CopyTo(text.data(), text.size());
  text = PlainSectionNames(text);
  wxTempFile file(wxString::FromUTF8(path));
  return file.IsOpened() && file.Write(text.data(), text.size()) && file.Commit();
}

}  // namespace

std::unique_ptr<wxFileConfig> ReadSettingsFile() {
  const std::string path = ProfileFilePath();
  return Open(path, Usable(path));
}

bool UpdateSettingsFile(const std::function<void(wxFileConfig&)>& change) {
  const std::string path = ProfileFilePath();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const SettingsLock lock(path);
  if (!lock.Locked() || !Usable(path)) return false;
  const auto config = Open(path, true);
  change(*config);
  const wxLogNull quiet;
  return Write(*config, path);
}
