#pragma once
// The panels around the view, kept in the program's settings file
// (ProfileFilePath): whether the properties panel is shown and how wide it
// is, in the section [Properties Panel] as Visible=1 and Width=<pixels>, and
// whether the timeline bar is shown, in [Timeline] as Visible=1.

struct PanelSettings {
  bool Visible = true;
  int Width = 320;
  bool TimelineVisible = true;
};

// The stored settings; the defaults when there are none or the file cannot
// be used (not a regular file, larger than 1 MiB).
PanelSettings LoadPanelSettings();
// Stores them, keeping every other section of the file; false when the file
// cannot be used or written.
bool SavePanelSettings(const PanelSettings& settings);
