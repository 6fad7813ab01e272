#pragma once
// The main frame: menu, accelerators, status bar (message pane and the CAP,
// NUM and SCRL indicators), the title, dropped files, and the routing of
// every command to the view, the file commands or the application. It
// holds the view of `document` with the properties panel and the timeline
// bar, the live editing, and the file commands.

#include <memory>

#include <wx/frame.h>

#include "app/core/AnimationClock.h"

class CQuasmirDoc;
class CQuasmirView;
class FileCommands;
class LiveEditing;
class PanelSplitter;
class PropertiesPanel;
class TimelineBar;
class WxFileCommandHost;

class CMainFrame : public wxFrame {
 public:
  // The animation reads the time from `ticks`.
  CMainFrame(CQuasmirDoc& document, AnimationClock::TickSource ticks);
  ~CMainFrame() override;

  CQuasmirView& View() const { return *m_view; }
  FileCommands& Files() const { return *m_files; }
  // "<document title> - Vornidax", with a "*" in front while the document
  // is modified.
  void UpdateTitle();
  // Lights the indicator panes for the lock keys that are on.
  void UpdateIndicators();
  // Edit > Undo and Redo name the steps they act on, with their shortcuts
  // ("&Undo Max Update Particles\tCtrl+Z"). Set in idle time, before the
  // menu opens.
  void UpdateEditMenu();

  // The properties panel beside the view (View > Properties).
  void ShowPropertiesPanel(bool show);
  bool PropertiesPanelShown() const;
  PropertiesPanel* Panel() const { return m_panel; }
  PanelSplitter& Splitter() const { return *m_splitter; }
  LiveEditing& Live() const { return *m_live; }

  wxStatusBar* m_statusBar = nullptr;
  TimelineBar* m_timelineBar = nullptr;  // under the view

  // The live figures have a pane of their own beside the message pane.
  enum StatusPane { kMessagePane = 0, kFiguresPane, kCapsPane, kNumPane, kScrollPane, kPaneCount };

 private:
  void CreateMenuAndAccelerators();
  void CreateView(AnimationClock::TickSource ticks);
  void CreateStatusBarPanes();
  void RouteCommands();
  // The timeline bar under the view and the properties panel; the view
  // shows its live figures and the progress of long seeks in the status bar.
  void LayOutViewAndTimeline();
  void RouteTimelineCommands();
  // Escape cancels a pending seek.
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void CreatePropertiesPanel();
  wxString EditMenuLabel(int id) const;
  // The window's place and size come back from the settings file, or the
  // default size with room for the panel.
  void RestoreWindowPlacement();
  // Keeps the window, the panel and the timeline bar in the settings file.
  void SaveWindowLayout();
  void SaveTimelineShown() const;

  CQuasmirDoc& m_document;
  PanelSplitter* m_splitter = nullptr;
  CQuasmirView* m_view = nullptr;
  PropertiesPanel* m_panel = nullptr;
  std::unique_ptr<LiveEditing> m_live;
  std::unique_ptr<WxFileCommandHost> m_fileHost;
  std::unique_ptr<FileCommands> m_files;
};
