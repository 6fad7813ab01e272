#pragma once
// The file commands' host in the viewer: message boxes and file dialogs over
// the main window, the status bar, the wait cursor, the view and the live
// editing that follow a shown or saved document, and the recent-file list
// with its entries in the File menu.

#include <string>

#include "app/core/RecentFileList.h"
#include "app/core/FileCommandHost.h"

class CMainFrame;
class CQuasmirView;
class LiveEditing;
class wxMenu;

class WxFileCommandHost : public FileCommandHost {
 public:
  WxFileCommandHost(CMainFrame& frame, CQuasmirView& view, LiveEditing& live);

  Answer Ask(const std::string& question, bool cancel) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void ShowMessage(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void RunBusy(const std::function<void()>& work) override;
  void DocumentShown() override;
  void DocumentSaved(const std::string& path) override;
  void RecentFileUsed(const std::string& path) override;
  void RecentFileFailed(const std::string& path) override;

  // The recent-file entry `index` (0 is the newest); empty when none.
  std::string RecentFile(size_t index) const;
  // Rebuilds the recent-file entries of the File menu in place of the
  // "Recent File" item (grayed when the list is empty).
  void RefreshRecentFileMenu();

 private:
  void UpdateRecentFileMenu(wxMenu& fileMenu) const;
  void ChangeRecentFiles(const std::function<void(RecentFileList&)>& change);

  CMainFrame& m_frame;
  CQuasmirView& m_view;
  LiveEditing& m_live;
  RecentFileList m_recentFiles;
};
