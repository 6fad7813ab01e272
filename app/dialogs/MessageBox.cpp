/*
 * Shows modal message boxes under the application's title, placed over the given parent or else
 * over the main window.
 */
#include "app/dialogs/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/resources/ResourceIds.h"
#include "app/resources/Resources.h"

namespace {
wxWindow* MainWindow() {
  wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  // A top window that is not shown yet, as during start-up, gives null, and the box then has no
  // parent.
  return top != nullptr && top->IsShown() ? top : nullptr;
}
}  // namespace

void AppMessageBox(const wxString& text, wxWindow* parent) {
  wxMessageDialog box(parent != nullptr ? parent : MainWindow(), text,
                      LoadResourceString(AFX_IDS_APP_TITLE), wxOK | wxICON_WARNING);
  box.ShowModal();
}

int AskQuestion(const wxString& question, bool cancel, wxWindow* parent) {
  wxMessageDialog box(parent != nullptr ? parent : MainWindow(), question, LoadResourceString(AFX_IDS_APP_TITLE),
                      wxYES_NO | (cancel ? wxCANCEL : 0) | wxICON_QUESTION);
  const int answer = box.ShowModal();
  // Any answer but Yes or No counts as Cancel, even when the question offered no Cancel button.
  return answer == wxID_YES || answer == wxID_NO ? answer : wxID_CANCEL;
}
