#pragma once
// The framework side of the one document: its path, title and modified flag,
// and the hooks its subclass fills in. One object lives for the program's
// whole life; New and Open reset and refill it (see SingleDocTemplate).

#include <functional>
#include <string>

#include <wx/string.h>

class Document {
 public:
  virtual ~Document() = default;

  // Empties the document's data; called before New, by Open and at exit.
  virtual void DeleteContents() {}
  // Base: DeleteContents, forget the path, clear the modified flag.
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path) = 0;
  virtual bool OnSaveDocument(const std::string& path) = 0;

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  // Full path of the file the document came from or was saved to; empty for
  // a new document.
  const std::string& GetPathName() const { return m_pathName; }
  // Sets the path and the title (the file name after the last '/').
  void SetPathName(const std::string& path);
  void ClearPathName() { m_pathName.clear(); }
  const wxString& GetTitle() const { return m_title; }
  void SetTitle(const wxString& title);

  // Asks every view for one repaint.
  void UpdateAllViews();

  // Set by the frame and the view: title changes and repaint requests.
  std::function<void()> OnTitleChanged;
  std::function<void()> OnUpdateViews;

 private:
  bool m_modified = false;
  std::string m_pathName;
  wxString m_title;
};
