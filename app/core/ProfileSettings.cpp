/*
 * Builds the settings path from environment variables, without touching the disk.
 */
#include "app/core/ProfileSettings.h"

#include <cstdlib>

std::string ProfileFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value falls back to HOME.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return base + "/Orvandel/Vornidax.conf";
}
