#pragma once
// The main window and the properties panel as persistent objects
// (SettingsPersistence), each restored when registered and saved when the
// program says so (never by the window's destruction alone):
//
//   [Main Window]       X, Y, Width, Height: the window as last seen neither
//                       maximised nor minimised; Maximized=1 when it was
//                       maximised. Restored onto the screen (FitOnScreen).
//   [Properties Panel]  Visible=1, Width=<pixels>: the width the user gave
//                       the panel (PanelSplitter::PanelWidth), not a
//                       squeezed one.

class PanelSplitter;
class wxPersistentObject;
class wxTopLevelWindow;

wxPersistentObject* MakePersistentMainWindow(wxTopLevelWindow* window);
wxPersistentObject* MakePersistentPanel(PanelSplitter* splitter);
