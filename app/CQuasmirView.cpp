#include "app/CQuasmirView.h"

#include <wx/dcclient.h>

#include "app/CQuasmirApp.h"
#include "app/CQuasmirDoc.h"
#include "app/TickCount.h"

CQuasmirView::CQuasmirView(wxWindow* parent, CQuasmirDoc* document,
                           const wxGLAttributes& attributes)
    : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_clock(&GetTickCount),
      m_document(document),
      m_wakeTimer(this) {
  // Every frame clears the whole window with GL; the window system never erases.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CQuasmirView::OnPaint, this);
  Bind(wxEVT_SIZE, &CQuasmirView::OnSize, this);
  Bind(wxEVT_ERASE_BACKGROUND, &CQuasmirView::OnEraseBackground, this);
  // A quick second click arrives as a double click; it starts a drag all the same.
  Bind(wxEVT_LEFT_DOWN, &CQuasmirView::OnLButtonDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CQuasmirView::OnLButtonDown, this);
  Bind(wxEVT_LEFT_UP, &CQuasmirView::OnLButtonUp, this);
  Bind(wxEVT_RIGHT_DOWN, &CQuasmirView::OnRButtonDown, this);
  Bind(wxEVT_RIGHT_DCLICK, &CQuasmirView::OnRButtonDown, this);
  Bind(wxEVT_RIGHT_UP, &CQuasmirView::OnRButtonUp, this);
  Bind(wxEVT_MOTION, &CQuasmirView::OnMouseMove, this);
  Bind(wxEVT_KEY_DOWN, &CQuasmirView::OnKeyDown, this);
  // The timer only wakes the idle processing, which runs the tick.
  Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
  TheApp().m_pView = this;
}

CQuasmirView::~CQuasmirView() {
  m_wakeTimer.Stop();
  if (TheApp().m_pView == this) TheApp().m_pView = nullptr;
  // The texture object lives in the context and goes with it.
  if (m_document) m_frame.Detach(m_document->m_particleSystem);
  m_context.reset();
}

void CQuasmirView::CreateContext() {
  if (m_contextReady) return;
  m_context = std::make_unique<wxGLContext>(this);
  if (!m_context->IsOK() || !m_context->SetCurrent(*this)) return;
  m_contextReady = true;
  m_frame.ContextIsCurrent(m_backgroundColor);
  // A texture read before the context existed (the effect named on the
  // command line) gets its texture object now.
  if (m_document) m_frame.Attach(m_document->m_particleSystem);
  ApplyCameraToWindowSize();
}

// ---- Document/view ------------------------------------------------------------

void CQuasmirView::OnInitialUpdate() {
  m_document->RestartEffect();
  m_frame.ShowEffect(m_document->m_particleSystem);
  InvalidateView();
  if (OnDocumentShown) OnDocumentShown();
}

void CQuasmirView::RestartKeepingCamera() {
  m_document->RestartEffect();
  m_frame.RefitClippingPlanes(m_document->m_particleSystem);
  InvalidateView();
}

void CQuasmirView::AdvanceAnimation() {
  if (!m_animate) return;
  CQuasmirDoc* document = m_document;
  const bool changed =
      m_clock.Advance([document](uint32_t elapsedMs) { return document->TimedUpdate(elapsedMs); });
  if (changed) InvalidateView();
}

void CQuasmirView::ScheduleNextTick() {
  if (!m_animate) {
    m_wakeTimer.Stop();
    return;
  }
  m_wakeTimer.StartOnce(static_cast<int>(m_clock.MillisecondsUntilDue()));
}

// ---- Window ------------------------------------------------------------------------

void CQuasmirView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  OnDraw();
}

void CQuasmirView::OnDraw() {
  if (!m_document || !m_contextReady) return;
  m_document->DrawFrame(m_frame);
  SwapBuffers();
  ++m_framesDrawn;
}

void CQuasmirView::OnSize(wxSizeEvent& event) {
  event.Skip();
  ApplyCameraToWindowSize();
}

void CQuasmirView::ApplyCameraToWindowSize() {
  const wxSize size = GetClientSize() * GetContentScaleFactor();
  m_frame.Resize(size.x, size.y);
}

void CQuasmirView::OnEraseBackground(wxEraseEvent&) {}

// ---- Mouse ---------------------------------------------------------------------------

void CQuasmirView::OnLButtonDown(wxMouseEvent& event) {
  SetFocus();
  m_leftDragging = true;
  m_lastMouseX = event.GetX();
  m_lastMouseY = event.GetY();
  event.Skip();
}

void CQuasmirView::OnLButtonUp(wxMouseEvent& event) {
  m_leftDragging = false;
  event.Skip();
}

void CQuasmirView::OnRButtonDown(wxMouseEvent& event) {
  SetFocus();
  m_rightDragging = true;
  m_lastMouseX = event.GetX();
  m_lastMouseY = event.GetY();
  event.Skip();
}

void CQuasmirView::OnRButtonUp(wxMouseEvent& event) {
  m_rightDragging = false;
  event.Skip();
}

// Left drag orbits (one degree per pixel), right drag zooms (one step per
// message, by its direction); Shift or both buttons hold the camera still.
void CQuasmirView::OnMouseMove(wxMouseEvent& event) {
  const int32_t dx = event.GetX() - m_lastMouseX;
  const int32_t dy = event.GetY() - m_lastMouseY;
  if (!event.ShiftDown()) {
    if (m_leftDragging) {
      if (!m_rightDragging) {
        m_frame.OrbitCamera(m_document->m_particleSystem, -static_cast<double>(dy), -static_cast<double>(dx));
        InvalidateView();
      }
    } else if (m_rightDragging) {
      m_frame.ZoomCamera(m_document->m_particleSystem, static_cast<double>(dy));
      InvalidateView();
    }
  }
  m_lastMouseX = event.GetX();
  m_lastMouseY = event.GetY();
  event.Skip();
}

// No key has a meaning of its own here: the frame's accelerators get them.
void CQuasmirView::OnKeyDown(wxKeyEvent& event) { event.Skip(); }
