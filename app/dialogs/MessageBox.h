#pragma once
// The program's message boxes, under the caption "Vornidax" (the
// application name): warnings with an OK button, questions with Yes and No
// (and Cancel).

#include <wx/string.h>

class wxWindow;

// `text` with the warning icon and an OK button, over `parent` (the main
// window when null).
void AppMessageBox(const wxString& text, wxWindow* parent = nullptr);
// `question` with the question icon, Yes and No, and Cancel when `cancel`,
// over `parent` (the main window when null); returns wxID_YES, wxID_NO or
// wxID_CANCEL.
int AskQuestion(const wxString& question, bool cancel, wxWindow* parent = nullptr);
