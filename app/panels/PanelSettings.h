#pragma once
// Whether the timeline bar is shown, kept in the program's settings file
// (ProfileFilePath) in the section [Timeline] as Visible=1. (The properties
// panel keeps its own in [Properties Panel]: PersistentWindows.h.)

struct PanelSettings {
  bool TimelineVisible = true;
};

// The stored settings; the defaults when there are none or the file cannot
// be used (not a regular file, larger than 1 MiB).
PanelSettings LoadPanelSettings();
// Stores them, keeping every other section of the file; false when the file
// cannot be used or written.
bool SavePanelSettings(const PanelSettings& settings);
