#pragma once
// The program's message boxes: caption "Vornidax" (the application name),
// exclamation icon.

#include <wx/string.h>

// `text` with an OK button.
void AppMessageBox(const wxString& text);
// "Save changes to <title>?" with Yes, No and Cancel; returns wxID_YES,
// wxID_NO or wxID_CANCEL.
int AskSaveChanges(const wxString& documentTitle);
