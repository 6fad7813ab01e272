/*
 * Runs one modal file dialog per call and hands back the chosen path as UTF-8. The purpose of the
 * choice selects the title, filter, style and the settings key under which the folder is
 * remembered. That key is read before the dialog opens and written only after a path was chosen,
 * so cancelling leaves the remembered folder alone.
 */
#include "app/dialogs/FileDialogs.h"

#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/settings/SettingsFile.h"
#include "app/core/FileCommands.h"

namespace {

using Purpose = FileCommandHost::FileChoice::Purpose;

wxString LastFolderKey(Purpose purpose) {
  switch (purpose) {
    case Purpose::SaveEffect:
      return "/Folders/SaveAs";
    case Purpose::OpenTexture:
      return "/Folders/SetTexture";
    default:
      return "/Folders/Open";
  }
}

// Without a final '/'.
wxString StartFolder(const FileCommandHost::FileChoice& choice) {
  const wxString given = wxString::FromUTF8(choice.Folder);
  if (!given.empty() && wxDirExists(given)) return wxFileName::DirName(given).GetPath();
  const wxString last = ReadSettingsFile()->Read(LastFolderKey(choice.Kind), wxString());
  // A relative folder would depend on the working directory, so it is passed over, as is one that
  // no longer exists.
  if (!last.empty() && wxIsAbsolutePath(last) && wxDirExists(last)) return wxFileName::DirName(last).GetPath();
  return wxGetHomeDir();
}

}  // namespace

std::optional<std::string> ShowFileDialog(const FileCommandHost::FileChoice& choice) {
  wxString title = "Open";
  wxString filter = FileCommands::kEffectFileFilter;
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  if (choice.Kind == Purpose::SaveEffect) {
    title = "Save As";
    style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  } else if (choice.Kind == Purpose::OpenTexture) {
    filter = "Supported Textures (*.bmp,*.tga,*.ppm,*.png)|*.bmp;*.tga;*.ppm;*.png|All Files (*.*)|*.*";
  }
  const wxString folder = StartFolder(choice);
  wxString name = wxString::FromUTF8(choice.FileName);
  // Save As keeps a name that has no file yet, since it is about to create one.
  if (!(style & wxFD_SAVE) && !name.empty() && !wxFileName(folder, name).FileExists()) name.clear();
  wxFileDialog dialog(nullptr, title, folder, name, filter, style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  const wxString path = dialog.GetPath();
  UpdateSettingsFile([&](wxFileConfig& settings) {
    settings.Write(LastFolderKey(choice.Kind), wxFileName(path).GetPath());
  });
  return path.utf8_string();
}
