#include "app/CQuasmirApp.h"

#include <clocale>

#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Resources.h"
#include "app/core/TickCount.h"
#include "app/core/FileCommands.h"

CQuasmirApp& TheApp() { return *static_cast<CQuasmirApp*>(wxTheApp); }

CQuasmirApp::CQuasmirApp() : m_tickSource(&GetTickCount) {}
CQuasmirApp::~CQuasmirApp() = default;

bool CQuasmirApp::OnInit() {
  // Effect files and dialog numbers always use the point as decimal
  // separator; GTK has set the user's locale by now.
  std::setlocale(LC_NUMERIC, "C");
  SetAppName("Vornidax");
  SetVendorName("Orvandel");
  RegisterResourceIds();
  if (!LoadResources()) return false;

  m_document = std::make_unique<CQuasmirDoc>();
  m_mainFrame = new CMainFrame(*m_document, m_tickSource);
  SetTopWindow(m_mainFrame);

  // The window appears only once the document is there: a file named on the
  // command line that cannot be read ends the program after its message;
  // one whose pool the user would not make gives a new document.
  FileCommands& files = m_mainFrame->Files();
  const FileCommands::Outcome outcome = files.OpenFile(m_effectFile);
  if (outcome == FileCommands::Outcome::Failed ||
      (outcome == FileCommands::Outcome::Cancelled && !files.OpenDocumentFile(""))) {
    m_mainFrame->Destroy();
    return false;
  }
  // The GL context needs the window on the screen.
  m_mainFrame->UpdateTitle();
  m_mainFrame->Show();
  CQuasmirView& view = m_mainFrame->View();
  view.CreateContext();
  view.SetFocus();
  view.InvalidateView();
  return true;
}

int CQuasmirApp::OnExit() {
  m_document.reset();
  return wxApp::OnExit();
}
