/*
 * Moves the export choices between ExportChoices and one group of the settings file as text,
 * leaving the keys to StoredExportChoices and RestoreExportChoices.
 */
#include "app/exporting/ExportDialogSettings.h"

#include <wx/fileconf.h>

#include "app/settings/SettingsFile.h"

namespace {
constexpr const char* kGroup = "/Export/";
}  // namespace

ExportChoices LoadExportChoices(const ExportChoices& defaults) {
  const auto config = ReadSettingsFile();
  return RestoreExportChoices(
      [&](const std::string& key) -> std::optional<std::string> {
        wxString text;
        // A missing key gives nullopt, not empty text, so the two can be told apart.
        if (!config->Read(wxString(kGroup) + key, &text)) return std::nullopt;
        return text.utf8_string();
      },
      defaults);
}

bool SaveExportChoices(const ExportChoices& choices) {
  return UpdateSettingsFile([&](wxFileConfig& config) {
    for (const auto& [key, text] : StoredExportChoices(choices)) {
      config.Write(wxString(kGroup) + key, wxString::FromUTF8(text));
    }
  });
}
