/*
 * Opens the program's settings file as a wxFileConfig once its type and size have been checked.
 */
#include "app/SettingsFile.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "app/ProfileSettings.h"

namespace {

bool Usable(const std::string& path) {
  struct stat info;
  // A missing file is acceptable, since it simply holds no settings yet; any other stat failure
  // refuses the path.
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) && info.st_size <= 1024 * 1024;
}

}  // namespace

std::unique_ptr<wxFileConfig> OpenSettingsFile(bool forWriting) {
  const std::string path = ProfileFilePath();
  if (!Usable(path)) return nullptr;
  if (forWriting) {
    // A folder that cannot be created is not reported here; it shows when the caller flushes.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString::FromUTF8(path), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE);
  // Values are file names and numbers, never variables to expand.
  config->SetExpandEnvVars(false);
  return config;
}
