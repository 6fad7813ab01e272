#pragma once
#include <wx/dialog.h>

// Dialog 100, the About box: icon, version and maker's notice, OK.
class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent = nullptr);
};
