#pragma once
// The export dialog's last choices, kept in the program's settings file in
// the section [Export] (StoredExportChoices names the keys).

#include "app/core/ExportChoices.h"

// The stored choices over `defaults`; `defaults` alone when there are none
// or the file cannot be used.
ExportChoices LoadExportChoices(const ExportChoices& defaults);
// Stores them, keeping every other section; false when the file cannot be
// used or written.
bool SaveExportChoices(const ExportChoices& choices);
