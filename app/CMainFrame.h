#pragma once
// The main frame: menu, accelerators, status bar (message pane and the CAP,
// NUM and SCRL indicators), the title, dropped files, and the routing of
// every command to the view, the file commands or the application.

#include <memory>

#include <wx/frame.h>

class CQuasmirView;
class Document;
class LiveEditing;
class PropertiesPanel;
class SingleDocTemplate;
class wxSplitterWindow;
class TimelineBar;

class CMainFrame : public wxFrame {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The parent of the view: the left side of the frame, beside the
  // properties panel.
  wxWindow* ViewParent() const;

  // Connects the frame to the one document, its view and the file commands.
  void Attach(Document* document, CQuasmirView* view, SingleDocTemplate* docTemplate);
  // "<document title> - Vornidax".
  void UpdateTitle();
  void RefreshRecentFileMenu();
  // Lights the indicator panes for the lock keys that are on.
  void UpdateIndicators();

  // The properties panel beside the view (View > Properties).
  void ShowPropertiesPanel(bool show);
  bool PropertiesPanelShown() const;
  PropertiesPanel* Panel() const { return m_panel; }
  LiveEditing& Live() const { return *m_live; }

  wxStatusBar* m_statusBar = nullptr;
  TimelineBar* m_timelineBar = nullptr;  // under the view

  // The live figures have a pane of their own beside the message pane.
  enum StatusPane { kMessagePane = 0, kFiguresPane, kCapsPane, kNumPane, kScrollPane, kPaneCount };

 private:
  void CreateMenuAndAccelerators();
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
  void SavePanelLayout() const;

  Document* m_document = nullptr;
  CQuasmirView* m_view = nullptr;
  SingleDocTemplate* m_template = nullptr;
  wxSplitterWindow* m_splitter = nullptr;
  PropertiesPanel* m_panel = nullptr;
  int m_panelWidth = 0;
  std::unique_ptr<LiveEditing> m_live;
};
