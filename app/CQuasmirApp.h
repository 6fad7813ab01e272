#pragma once
// The application: start-up (resources, the one document and the main
// frame, the command line).

#include <memory>
#include <string>

#include <wx/app.h>

#include "app/core/AnimationClock.h"

class CMainFrame;
class CQuasmirDoc;

class CQuasmirApp : public wxApp {
 public:
  CQuasmirApp();
  ~CQuasmirApp() override;

  // False ends the program: resources missing, or the effect file named on
  // the command line could not be read (after its message).
  bool OnInit() override;
  int OnExit() override;

  // The effect file named on the command line; empty for a new document.
  std::string m_effectFile;
  // The animation's clock; GetTickCount unless set before start-up.
  AnimationClock::TickSource m_tickSource;
  CMainFrame* m_mainFrame = nullptr;
  std::unique_ptr<CQuasmirDoc> m_document;
};

CQuasmirApp& TheApp();
