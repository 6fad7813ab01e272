#pragma once
// The main frame: menu, accelerators, status bar (message pane and the CAP,
// NUM and SCRL indicators), the title, dropped files, and the routing of
// every command to the view, the file commands or the application.

#include <wx/frame.h>

class CQuasmirView;
class Document;
class SingleDocTemplate;

class CMainFrame : public wxFrame {
 public:
  CMainFrame();

  // Connects the frame to the one document, its view and the file commands.
  void Attach(Document* document, CQuasmirView* view, SingleDocTemplate* docTemplate);
  // "<document title> - Vornidax".
  void UpdateTitle();
  void RefreshRecentFileMenu();
  // Lights the indicator panes for the lock keys that are on.
  void UpdateIndicators();

  wxStatusBar* m_statusBar = nullptr;

  enum StatusPane { kMessagePane = 0, kCapsPane, kNumPane, kScrollPane, kPaneCount };

 private:
  void CreateMenuAndAccelerators();
  void CreateStatusBarPanes();
  void RouteCommands();
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);

  Document* m_document = nullptr;
  CQuasmirView* m_view = nullptr;
  SingleDocTemplate* m_template = nullptr;
};
