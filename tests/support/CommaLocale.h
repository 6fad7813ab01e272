#pragma once
// Switches LC_NUMERIC to a locale whose decimal separator is a comma: an
// installed one, or one built from the system's locale sources into a
// scratch folder (LOCPATH). False when neither is possible.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

inline bool SelectCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
  }
  // One folder per process: tests may run side by side.
  const std::string dir = testing::TempDir() + "vornidax-locales-" + std::to_string(getpid());
  const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                              "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", dir.c_str(), 1);
  const bool selected = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // The locale stays loaded; its files are no longer needed.
  std::filesystem::remove_all(dir);
  return selected;
}
