/*
 * Builds the dialog from the XRC resource IDD_ABOUTBOX, loaded beforehand.
 */
#include "app/dialogs/CAboutDlg.h"

#include <wx/xrc/xmlres.h>

CAboutDlg::CAboutDlg(wxWindow* parent) {
  wxXmlResource::Get()->LoadDialog(this, parent, "IDD_ABOUTBOX");
}
