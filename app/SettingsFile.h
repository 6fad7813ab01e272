#pragma once
// The program's settings file (ProfileFilePath) through wxFileConfig, for
// the settings kept in sections of their own; writing keeps every other
// section of the file.

#include <memory>

#include <wx/fileconf.h>

// The file, or null when it cannot be used: anything but a small regular
// file (larger than 1 MiB) is left alone. `forWriting` creates its folder.
std::unique_ptr<wxFileConfig> OpenSettingsFile(bool forWriting);
