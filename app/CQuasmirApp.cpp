#include "app/CQuasmirApp.h"

#include <clocale>

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/PixelFormat.h"
#include "app/ResourceIds.h"
#include "app/Resources.h"
#include "app/SingleDocTemplate.h"

CQuasmirApp& TheApp() { return *static_cast<CQuasmirApp*>(wxTheApp); }

CQuasmirApp::CQuasmirApp() = default;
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
  m_mainFrame = new CMainFrame();
  auto* view = new CQuasmirView(m_mainFrame->ViewParent(), m_document.get(), ChoosePixelFormat());
  m_template = std::make_unique<SingleDocTemplate>(*m_document, *view);
  m_mainFrame->Attach(m_document.get(), view, m_template.get());
  SetTopWindow(m_mainFrame);
  Bind(wxEVT_IDLE, &CQuasmirApp::OnIdle, this);

  // The window appears only once the document is there: a file named on the
  // command line that cannot be read ends the program after its message.
  const std::string file = argc > 1 ? argv[1].utf8_string() : std::string();
  if (!m_template->OpenDocumentFile(file)) {
    m_mainFrame->Destroy();
    return false;
  }
  // The GL context needs the window on the screen.
  m_mainFrame->Show();
  view->CreateContext();
  view->SetFocus();
  view->InvalidateView();
  return true;
}

int CQuasmirApp::OnExit() {
  m_template.reset();
  m_document.reset();
  return wxApp::OnExit();
}

void CQuasmirApp::OnAppAbout() {
  CAboutDlg dialog;
  dialog.ShowModal();
}

// The animation tick runs in the idle processing; while animation is on, a
// one-shot timer wakes the idle processing when the next period is due, so
// the program sleeps in between instead of polling.
void CQuasmirApp::OnIdle(wxIdleEvent& event) {
  if (m_pView) {
    m_pView->AdvanceAnimation();
    m_pView->ScheduleNextTick();
  }
  event.Skip();
}
