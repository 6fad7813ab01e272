#pragma once
// The application: start-up (resources, recent files, the one document,
// frame and view, the command line), the idle-driven animation and About.

#include <memory>

#include <wx/app.h>

class CMainFrame;
class CQuasmirDoc;
class CQuasmirView;
class SingleDocTemplate;

class CQuasmirApp : public wxApp {
 public:
  CQuasmirApp();
  ~CQuasmirApp() override;

  // False ends the program: resources missing, or the effect file named on
  // the command line could not be read (after its message).
  bool OnInit() override;
  int OnExit() override;

  void OnAppAbout();

  CQuasmirView* m_pView = nullptr;  // the one view; null until it exists
  CMainFrame* m_mainFrame = nullptr;
  std::unique_ptr<CQuasmirDoc> m_document;
  std::unique_ptr<SingleDocTemplate> m_template;

 private:
  void OnIdle(wxIdleEvent& event);
};

CQuasmirApp& TheApp();
