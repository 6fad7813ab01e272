#pragma once
// A fresh folder under the system's temporary directory, removed with all it
// holds when the object goes. Files.h (included) reads and writes its files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Files.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornidax-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    Path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // `name` inside the folder, as a string path.
  std::string operator/(const std::string& name) const { return (Path / name).string(); }
  std::filesystem::path Path;
};
