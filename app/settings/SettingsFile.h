#pragma once
// The program's settings file (ProfileFilePath), an INI file read and
// written through wxFileConfig. Several running copies of the program share
// it: every change re-reads the file under a lock file, applies only its own
// change and writes the file back atomically, so no copy drops another's
// entries. A file that cannot be used (anything but a regular file of at
// most 1 MiB: a FIFO, a device, a link to /dev/zero) is left alone and read
// as empty.

#include <functional>
#include <memory>

class wxFileConfig;

// The settings as the file holds them now; empty settings when there is no
// file or it cannot be used.
std::unique_ptr<wxFileConfig> ReadSettingsFile();
// Re-reads the file under its lock, lets `change` edit the settings and
// writes them back (creating the folder when needed). False when the file
// cannot be used, the lock is not had within two seconds, or the writing
// failed; the file is then as it was.
bool UpdateSettingsFile(const std::function<void(wxFileConfig&)>& change);
