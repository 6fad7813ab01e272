/*
 * Turns a file choice into one modal dialog and returns the chosen path as UTF-8.
 */
#include "app/FileDialogs.h"

#include <wx/filedlg.h>

#include "app/core/FileCommands.h"

std::optional<std::string> ShowFileDialog(const FileCommandHost::FileChoice& choice) {
  using Purpose = FileCommandHost::FileChoice::Purpose;
  // The defaults describe opening an effect. Saving replaces the title and style but keeps the
  // filter; choosing a texture replaces only the filter.
  wxString title = "Open";
  wxString filter = FileCommands::kEffectFileFilter;
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  if (choice.Kind == Purpose::SaveEffect) {
    title = "Save As";
    style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  } else if (choice.Kind == Purpose::OpenTexture) {
    filter = "Supported Textures (*.bmp,*.tga,*.ppm,*.png)|*.bmp;*.tga;*.ppm;*.png|All Files (*.*)|*.*";
  }
  wxFileDialog dialog(nullptr, title, wxEmptyString, wxString::FromUTF8(choice.FileName), filter, style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetPath().utf8_string();
}
