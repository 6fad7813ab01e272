/*
 * Runs the file commands over a single document and view, and keeps the recent-file list in step
 * with them. Opening first passes through SaveModified, which may lead into DoSave, and then
 * through OpenWithoutPrompt, which refills the document before the view is told. Successful opens
 * and saves put their path on the list, store the list and notify the owner of the menu.
 */
#include "app/SingleDocTemplate.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "app/Document.h"
#include "app/DocumentView.h"
#include "app/MessageBox.h"
#include "app/ProfileSettings.h"
#include "app/ResourceIds.h"
#include "app/Resources.h"

namespace {
// A relative path is resolved against the current directory, so a stored entry stays valid when
// the program later starts elsewhere.
std::string AbsolutePath(const std::string& path) {
  wxFileName name(wxString::FromUTF8(path));
  name.MakeAbsolute();
  return name.GetFullPath().utf8_string();
}

bool HasExtension(const wxString& path) { return wxFileName(path).HasExt(); }
}  // namespace

SingleDocTemplate::SingleDocTemplate(Document& document, DocumentView& view)
    : m_document(document), m_view(view), m_recentFiles(kMaxRecentFiles) {
  // OnRecentFilesChanged cannot be set yet, so loading notifies nobody; the menu needs its own
  // first UpdateRecentFileMenu call.
  LoadRecentFileList(m_recentFiles);
}

bool SingleDocTemplate::OpenDocumentFile(const std::string& path) {
  return SaveModified() && OpenWithoutPrompt(path);
}

bool SingleDocTemplate::OpenWithoutPrompt(const std::string& path) {
  if (path.empty()) {
    if (!m_document.OnNewDocument()) return false;
    m_document.SetTitle("Untitled");
    m_view.OnInitialUpdate();
    return true;
  }
  const std::string fullPath = AbsolutePath(path);
  // A failed open leaves the document as it was: previous path, title and
  // modified flag (the effect itself has been reset by then).
  const bool wasModified = m_document.IsModified();
  // Cleared first, so that a flag found set after a failed open must come from OnOpenDocument
  // itself. That one is kept; otherwise the former value returns.
  m_document.SetModifiedFlag(false);
  if (!m_document.OnOpenDocument(fullPath)) {
    if (!m_document.IsModified()) m_document.SetModifiedFlag(wasModified);
    return false;
  }
  // The path and title are set before the view's initial update, so the view finds them already in
  // place.
  m_document.SetPathName(fullPath);
  AddToRecentFiles(fullPath);
  m_view.OnInitialUpdate();
  return true;
}

void SingleDocTemplate::OnFileOpen() {
  wxFileDialog dialog(nullptr, "Open", wxEmptyString, wxEmptyString, kEffectFileFilter,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  wxString path = dialog.GetPath();
  // Typing "smoke" opens "smoke.vpe" unless a file named exactly "smoke" exists.
  if (!HasExtension(path) && !wxFileName::FileExists(path)) path += kEffectFileExtension;
  OpenDocumentFile(path.utf8_string());
}

// A document without a path passes an empty string, which makes DoSave ask for a name just as Save
// As does.
bool SingleDocTemplate::OnFileSave() { return DoSave(m_document.GetPathName()); }

bool SingleDocTemplate::OnFileSaveAs() { return DoSave(""); }

void SingleDocTemplate::OnOpenRecentFile(size_t index) {
  if (index >= m_recentFiles.Entries().size()) return;
  // Copied rather than referenced, because saving the modified document below can add to the list
  // and shift its entries.
  const std::string path = m_recentFiles.Entries()[index];
  if (!SaveModified()) return;
  if (!OpenWithoutPrompt(path)) {
    // Only a file that failed to open leaves the list, not a cancelled prompt.
    const auto& entries = m_recentFiles.Entries();
    // Searched again by value, since the index may no longer point at the same entry after a save.
    // The loop ends right after the removal, before the changed list is indexed again.
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] == path) {
        m_recentFiles.Remove(i);
        SaveRecentFileList(m_recentFiles);
        if (OnRecentFilesChanged) OnRecentFilesChanged();
        break;
      }
    }
  }
}

bool SingleDocTemplate::SaveModified() {
  if (!m_document.IsModified()) return true;
  switch (AskSaveChanges(m_document.GetTitle())) {
    case wxID_YES:
      return OnFileSave();
    case wxID_NO:
      return true;
    // Cancel ends up here and stops the calling action, as a failed save does.
    default:
      return false;
  }
}

bool SingleDocTemplate::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    wxString suggested = m_document.GetTitle();
    // A title may hold characters that separate path parts, so it is cut at the first one:
    // "fire/2" suggests "fire.vpe".
    const int bad = suggested.find_first_of(":/\\");
    if (bad != wxNOT_FOUND) suggested.Truncate(bad);
    if (!HasExtension(suggested)) suggested += kEffectFileExtension;
    wxFileDialog dialog(nullptr, "Save As", wxEmptyString, suggested, kEffectFileFilter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxString chosen = dialog.GetPath();
    if (!HasExtension(chosen)) chosen += kEffectFileExtension;
    target = AbsolutePath(chosen.utf8_string());
  }
  // The file at `target` is never deleted: the writer replaces it only once
  // the new content is complete, so a failure keeps whatever was there.
  if (!m_document.OnSaveDocument(target)) {
    AppMessageBox(wxString::Format("Unable to save %s", wxString::FromUTF8(target)));
    return false;
  }
  // Saving to the same path skips this, so the title is neither reset nor announced again.
  if (target != m_document.GetPathName()) m_document.SetPathName(target);
  AddToRecentFiles(target);
  return true;
}

void SingleDocTemplate::AddToRecentFiles(const std::string& path) {
  m_recentFiles.Add(path);
  SaveRecentFileList(m_recentFiles);
  if (OnRecentFilesChanged) OnRecentFilesChanged();
}

void SingleDocTemplate::UpdateRecentFileMenu(wxMenu& fileMenu) const {
  // Remove the current entries (or the placeholder), remembering where.
  size_t position = fileMenu.GetMenuItemCount();
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    size_t itemPosition = 0;
    if (wxMenuItem* item = fileMenu.FindChildItem(ID_FILE_MRU_FILE1 + i, &itemPosition)) {
      // The smallest position found is where the block began, whatever gaps the ids have.
      position = std::min(position, itemPosition);
      fileMenu.Destroy(item);
    }
  }
  const auto& entries = m_recentFiles.Entries();
  const std::string cwd = wxGetCwd().utf8_string();
  if (entries.empty()) {
    // The placeholder takes the first entry's id, so the loop above finds and removes it on the
    // next rebuild.
    wxMenuItem* placeholder = fileMenu.Insert(position, ID_FILE_MRU_FILE1, "Recent File",
                                              LoadCommandPrompt(ID_FILE_MRU_FILE1));
    placeholder->Enable(false);
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    wxString name = wxString::FromUTF8(RecentFileList::DisplayName(entries[i], cwd));
    // A single ampersand would mark a shortcut letter in the menu; doubling shows it literally.
    name.Replace("&", "&&");
    // Ids follow list order, so the first entry gets ID_FILE_MRU_FILE1 and the label "&1" plus its
    // name, and the id's offset is the list index.
    fileMenu.Insert(position + i, ID_FILE_MRU_FILE1 + static_cast<int>(i),
                    wxString::Format("&%zu %s", i + 1, name),
                    LoadCommandPrompt(ID_FILE_MRU_FILE1 + static_cast<int>(i)));
  }
}
