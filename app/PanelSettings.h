#pragma once
// Whether the properties panel is shown and how wide it is, kept in the
// program's settings file (ProfileFilePath) in the section
// [Properties Panel] as Visible=1 and Width=<pixels>.

struct PanelSettings {
  bool Visible = true;
  int Width = 320;
};

// The stored settings; the defaults when there are none or the file cannot
// be used (not a regular file, larger than 1 MiB).
PanelSettings LoadPanelSettings();
// Stores them, keeping every other section of the file; false when the file
// cannot be used or written.
bool SavePanelSettings(const PanelSettings& settings);
