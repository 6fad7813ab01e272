/*
 * Restores and stores the export choices as text entries in one group of the settings file.
 */
#include "app/ExportDialogSettings.h"

#include "app/SettingsFile.h"

namespace {
constexpr const char* kGroup = "/Export/";
}  // namespace

ExportChoices LoadExportChoices(const ExportChoices& defaults) {
  const auto config = OpenSettingsFile(false);
  if (!config) return defaults;
  return RestoreExportChoices(
      [&](const std::string& key) -> std::optional<std::string> {
        wxString text;
        // An absent key gives nullopt, which keeps it distinct from a stored empty text.
        if (!config->Read(wxString(kGroup) + key, &text)) return std::nullopt;
        return text.utf8_string();
      },
      defaults);
}

bool SaveExportChoices(const ExportChoices& choices) {
  const auto config = OpenSettingsFile(true);
  if (!config) return false;
  for (const auto& [key, text] : StoredExportChoices(choices)) {
    config->Write(wxString(kGroup) + key, wxString::FromUTF8(text));
  }
  // The entries reach the disk here, so this result decides success.
  return config->Flush();
}
