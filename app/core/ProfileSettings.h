#pragma once
// Where the program's settings file lives:
// $XDG_CONFIG_HOME/Orvandel/Vornidax.conf (default
// ~/.config/Orvandel/Vornidax.conf). SettingsFile.h reads and writes it.

#include <string>

std::string ProfileFilePath();
