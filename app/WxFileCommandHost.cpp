/*
 * Carries out what the file commands ask of the user interface, turning their UTF-8 strings into
 * wxString on the way. Questions, file choices and messages go to dialogs; a shown or saved
 * document is passed on to the view, the live editing and the window title. Changes to the recent
 * files all go through ChangeRecentFiles, which updates the stored list, takes over the result and
 * rebuilds the menu. The menu entries and RecentFile both read m_recentFiles, so an entry's offset
 * from ID_FILE_MRU_FILE1 is its index in that list.
 */
#include "app/WxFileCommandHost.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/utils.h>

#include "app/CMainFrame.h"
#include "app/CQuasmirView.h"
#include "app/dialogs/FileDialogs.h"
#include "app/editing/LiveEditing.h"
#include "app/dialogs/MessageBox.h"
#include "app/settings/RecentFileStore.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Resources.h"

// Loads the recent files but does not touch the menu; RefreshRecentFileMenu has to be called once
// the menu bar exists.
WxFileCommandHost::WxFileCommandHost(CMainFrame& frame, CQuasmirView& view, LiveEditing& live)
    : m_frame(frame), m_view(view), m_live(live), m_recentFiles(LoadRecentFiles()) {}

FileCommandHost::Answer WxFileCommandHost::Ask(const std::string& question, bool cancel) {
  switch (AskQuestion(wxString::FromUTF8(question), cancel)) {
    case wxID_YES:
      return Answer::Yes;
    case wxID_NO:
      return Answer::No;
    // Any result other than yes or no counts as Cancel.
    default:
      return Answer::Cancel;
  }
}

std::optional<std::string> WxFileCommandHost::ChooseFile(const FileChoice& choice) {
  return ShowFileDialog(choice);
}

void WxFileCommandHost::ShowMessage(const std::string& text) { AppMessageBox(wxString::FromUTF8(text)); }

void WxFileCommandHost::ShowStatus(const std::string& text) {
  m_frame.SetStatusText(wxString::FromUTF8(text), CMainFrame::kMessagePane);
}

void WxFileCommandHost::RunBusy(const std::function<void()>& work) {
  // The cursor object lives until the function returns, so the normal cursor comes back even if
  // the work throws.
  wxBusyCursor wait;
  work();
}

void WxFileCommandHost::DocumentShown() {
  // Notes about the document before do not hold for this one.
  m_frame.SetStatusText(LoadResourceString(AFX_IDS_IDLEMESSAGE), CMainFrame::kMessagePane);
  m_view.OnInitialUpdate();
  m_live.DocumentShown();
  m_frame.UpdateTitle();
}

void WxFileCommandHost::DocumentSaved(const std::string& path) {
  m_live.DocumentSaved(path);
  m_frame.UpdateTitle();
}

void WxFileCommandHost::RecentFileUsed(const std::string& path) {
  ChangeRecentFiles([&](RecentFileList& list) { list.Add(path); });
}

void WxFileCommandHost::RecentFileFailed(const std::string& path) {
  ChangeRecentFiles([&](RecentFileList& list) {
    // The index is looked up inside the change because the list passed in can be the stored one,
    // where the entry may sit elsewhere than in m_recentFiles. A path that is not listed changes
    // nothing.
    const auto& entries = list.Entries();
    const auto it = std::find(entries.begin(), entries.end(), path);
    if (it != entries.end()) list.Remove(static_cast<size_t>(it - entries.begin()));
  });
}

void WxFileCommandHost::ChangeRecentFiles(const std::function<void(RecentFileList&)>& change) {
  // The list as every running copy left it, with this change; without a
  // usable settings file, this copy's own list.
  if (auto stored = UpdateRecentFiles(change)) {
    m_recentFiles = std::move(*stored);
  } else {
    change(m_recentFiles);
  }
  RefreshRecentFileMenu();
}

std::string WxFileCommandHost::RecentFile(size_t index) const {
  const auto& entries = m_recentFiles.Entries();
  return index < entries.size() ? entries[index] : std::string();
}

void WxFileCommandHost::RefreshRecentFileMenu() {
  wxMenuBar* menuBar = m_frame.GetMenuBar();
  // The File menu has to stay the first menu of the bar.
  if (menuBar) UpdateRecentFileMenu(*menuBar->GetMenu(0));
}

// Removes the old entries by their ids and inserts the new ones at the lowest position found. With
// entries at 5, 6 and 7, the first is found at 5 and destroyed, the next ones move up to 5 in
// turn, and position stays 5. If none is found, the new entries go to the end of the menu.
void WxFileCommandHost::UpdateRecentFileMenu(wxMenu& fileMenu) const {
  // Remove the current entries (or the placeholder), remembering where.
  size_t position = fileMenu.GetMenuItemCount();
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    size_t itemPosition = 0;
    if (wxMenuItem* item = fileMenu.FindChildItem(ID_FILE_MRU_FILE1 + i, &itemPosition)) {
      position = std::min(position, itemPosition);
      fileMenu.Destroy(item);
    }
  }
  const auto& entries = m_recentFiles.Entries();
  const std::string cwd = wxGetCwd().utf8_string();
  if (entries.empty()) {
    // The placeholder takes the id of the first entry, so the loop above finds and removes it at
    // the next rebuild.
    wxMenuItem* placeholder = fileMenu.Insert(position, ID_FILE_MRU_FILE1, "Recent File",
                                              LoadCommandPrompt(ID_FILE_MRU_FILE1));
    placeholder->Enable(false);
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    wxString name = wxString::FromUTF8(RecentFileList::DisplayName(entries[i], cwd));
    // A single & would mark an access key in a menu label. The file name "A&B" as the first entry
    // becomes "&1 A&&B": it shows as "1 A&B", with 1 as its key.
    name.Replace("&", "&&");
    fileMenu.Insert(position + i, ID_FILE_MRU_FILE1 + static_cast<int>(i),
                    wxString::Format("&%zu %s", i + 1, name),
                    LoadCommandPrompt(ID_FILE_MRU_FILE1 + static_cast<int>(i)));
  }
}
