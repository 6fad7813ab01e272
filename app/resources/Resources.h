#pragma once
// The program's resources, built into the binary from res/: XRC documents
// (menu, dialogs), the string table, the accelerator table and the icon.

#include <wx/accel.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// Loads every embedded XRC document into wxXmlResource, reads the string
// and accelerator tables out of them and offers the icon as
// "memory:Vornidax.png". Call once, after RegisterResourceIds. False when a
// document does not parse (a build fault).
bool LoadResources();

// The string table entry `id`; empty when there is none.
wxString LoadResourceString(int id);
// The text before the first '\n' of a command's string: its status-bar prompt.
wxString LoadCommandPrompt(int commandId);
wxAcceleratorTable LoadAcceleratorTable(const wxString& name);
// The entries of the table that need Ctrl, Alt or Shift: what still applies
// where plain keys type text.
wxAcceleratorTable LoadModifiedAccelerators(const wxString& name);
wxIconBundle LoadAppIcon();
