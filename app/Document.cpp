/*
 * Keeps the document's path, title and modified flag, and passes title changes and repaint
 * requests to optional callbacks.
 */
#include "app/Document.h"

bool Document::OnNewDocument() {
  DeleteContents();
  m_pathName.clear();
  SetModifiedFlag(false);
  return true;
}

void Document::SetPathName(const std::string& path) {
  m_pathName = path;
  // "/tmp/a.vpe" gives the title "a.vpe"; a path without a slash is used whole.
  const size_t slash = path.find_last_of('/');
  SetTitle(wxString::FromUTF8(slash == std::string::npos ? path : path.substr(slash + 1)));
}

void Document::SetTitle(const wxString& title) {
  m_title = title;
  if (OnTitleChanged) OnTitleChanged();
}

void Document::UpdateAllViews() {
  if (OnUpdateViews) OnUpdateViews();
}
