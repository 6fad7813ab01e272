#pragma once
// The file commands over the one document and the one view: New, Open,
// Save, Save As, the recent-file list, dropped files and the command line.
// The same document object is reset and refilled every time; the view gets
// its initial update after every successful New or Open.

#include <functional>
#include <string>

#include <wx/string.h>

#include "app/RecentFileList.h"

class Document;
class DocumentView;
class wxMenu;

class SingleDocTemplate {
 public:
  SingleDocTemplate(Document& document, DocumentView& view);

  // New when `path` is empty, otherwise Open of that file (made absolute).
  // Asks to save a modified document first. False when cancelled or when
  // the document could not be created or read.
  bool OpenDocumentFile(const std::string& path);

  void OnFileNew() { OpenDocumentFile(""); }
  void OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  void OnOpenRecentFile(size_t index);

  // "Save changes to <title>?" when the document is modified. False when the
  // user cancelled or the save failed: the action that asked must stop.
  bool SaveModified();

  RecentFileList& RecentFiles() { return m_recentFiles; }
  // Rebuilds the recent-file entries of `fileMenu` in place of the
  // "Recent File" item (grayed when the list is empty).
  void UpdateRecentFileMenu(wxMenu& fileMenu) const;
  // Called whenever the recent-file list changed (the frame rebuilds its menu).
  std::function<void()> OnRecentFilesChanged;

 private:
  bool OpenWithoutPrompt(const std::string& path);
  // Save (empty `path`: ask for a name, as Save As). Reports a failure.
  bool DoSave(const std::string& path);
  void AddToRecentFiles(const std::string& path);

  Document& m_document;
  DocumentView& m_view;
  RecentFileList m_recentFiles;
};

// The file dialogs' filter and extension.
inline constexpr const char* kEffectFileFilter =
    "Vornidax Particle Effects (*.vpe)|*.vpe|All Files (*.*)|*.*";
inline constexpr const char* kEffectFileExtension = ".vpe";
