#pragma once
// File > Export Animation...: the dialog, then the export itself, drawn
// offscreen by the code the command line uses (export/OffscreenExport) from
// a copy of the document's effect, restarted as the view's timeline
// restarted it and seen through the view's camera as it is. A progress
// dialog shows the frames done and can cancel; a cancel or a failure leaves
// nothing behind. The last choices are kept in the settings file.

#include <wx/string.h>

class CQuasmirView;
class wxWindow;

// Runs the command over `parent`; returns the status bar's message (the
// file written, a cancel, a failure), or nothing when the dialog was closed
// without exporting.
wxString ExportAnimation(CQuasmirView& view, wxWindow* parent);
