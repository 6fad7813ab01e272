#include "app/CQuasmirView.h"

#include <wx/dcclient.h>

#include <chrono>
#include <optional>
#include <utility>

#include "app/core/CQuasmirDoc.h"
#include "app/dialogs/MessageBox.h"
#include "app/core/LargePool.h"
#include "sim/AvailableMemory.h"
#include "render/WindowContext.h"

CQuasmirView::CQuasmirView(wxWindow* parent, CQuasmirDoc* document, const wxGLAttributes& attributes,
                           AnimationClock::TickSource ticks)
    : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_clock(std::move(ticks)),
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
  Bind(wxEVT_IDLE, &CQuasmirView::OnIdle, this);
}

CQuasmirView::~CQuasmirView() {
  m_wakeTimer.Stop();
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

void CQuasmirView::BeginOffscreenDrawing() {
  m_offscreenDrawing = true;
  if (m_contextReady) ReleaseWindowContext();
}

void CQuasmirView::EndOffscreenDrawing() {
  m_offscreenDrawing = false;
  if (!m_contextReady) return;
  m_context->SetCurrent(*this);
  ApplyCameraToWindowSize();
  InvalidateView();
}

// ---- Document/view ------------------------------------------------------------

void CQuasmirView::OnInitialUpdate() {
  RestartEffect();
  m_frame.ShowEffect(m_document->m_particleSystem);
  InvalidateView();
}

bool CQuasmirView::RestartEffect() {
  if (m_document->RestartEffect()) return true;
  AppMessageBox(wxString::Format("Not enough memory for %u particles. The effect is empty.",
                                 m_document->m_particleSystem.NumParticles));
  return false;
}

bool CQuasmirView::ConfirmPoolSize(uint64_t slots) {
  if (slots == m_document->m_particleSystem.PoolSize()) return true;
  const auto question = LargePoolQuestion(slots, AvailableMemoryBytes());
  return !question || AskQuestion(wxString::FromUTF8(*question), false) == wxID_YES;
}

void CQuasmirView::RestartKeepingCamera() {
  RestartEffect();
  m_frame.RefitClippingPlanes(m_document->m_particleSystem);
  InvalidateView();
}

void CQuasmirView::AdvanceAnimation() {
  if (Timeline().Seeking()) {
    RunPendingSeek();
    // Time spent seeking is not played.
    if (m_animate) m_clock.Restart();
  } else if (m_animate) {
    // Every period passes exactly TickPeriod; the time reaches the
    // document's TimedUpdate through the timeline.
    const bool changed = m_clock.Advance([this](uint32_t) { return PlayPeriod(); });
    if (m_smoothPlayback) {
      // Smooth frames are drawn right here, at the display's pace: a repaint
      // request would wait for the window system's next frame.
      if (m_frameCadence.Due(m_clock.Now()) && IsShownOnScreen()) OnDraw(true);
    } else if (changed) {
      InvalidateView();
    }
  }
  RefreshFigures();
}

// While animation is on, a one-shot timer wakes the idle processing when
// the next period is due, so the program sleeps in between instead of
// polling.
void CQuasmirView::OnIdle(wxIdleEvent& event) {
  AdvanceAnimation();
  ScheduleNextTick();
  event.Skip();
}

void CQuasmirView::ScheduleNextTick() {
  int64_t wait = -1;
  auto sooner = [&wait](int64_t ms) {
    if (wait < 0 || ms < wait) wait = ms;
  };
  if (Timeline().Seeking()) sooner(1);
  if (m_animate) {
    sooner(m_clock.MillisecondsUntilDue());
    if (m_smoothPlayback) {
      sooner(std::max<uint32_t>(m_frameCadence.MillisecondsUntilDue(m_clock.Now()), 1));
    }
  }
  const double figures = m_figures.SecondsUntilDue(SteadySeconds());
  if (figures >= 0) sooner(static_cast<int64_t>(figures * 1000) + 1);
  if (wait < 0) {
    m_wakeTimer.Stop();
  } else {
    m_wakeTimer.StartOnce(static_cast<int>(std::max<int64_t>(wait, 1)));
  }
}

// ---- Window ------------------------------------------------------------------------

void CQuasmirView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  OnDraw();
}

void CQuasmirView::OnDraw(bool onCadence) {
  if (!m_document || !m_contextReady || m_offscreenDrawing) return;
  const auto start = std::chrono::steady_clock::now();
  m_frameCadence.FrameStarted(m_clock.Now(), DisplayHertz(), onCadence);
  {
    // Between two periods of smooth play the particles stand part of the way.
    std::optional<PeriodInterpolation::Frame> between;
    const PlaybackTimeline& timeline = Timeline();
    if (m_animate && m_smoothPlayback && m_interpolation.Follows(timeline.Serial(), timeline.Time())) {
      between.emplace(m_interpolation, m_document->m_particleSystem, PeriodFraction());
    }
    DrawDocument();
  }
  SwapBuffers();
  m_figures.RecordFrame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  ++m_framesDrawn;
}

void CQuasmirView::DrawDocument() {
  CQuasmirDoc& document = *m_document;
  SceneOptions options;
  options.ShowBoundingBox = document.m_showBoundingBox;
  options.ShowParticleEffect = document.m_showParticleEffect;
  options.BoxHalfExtents = document.m_boxHalfExtents;
  RenderTimingHooks timing;
  timing.BeforeRender = [&document] { document.m_timer.Start(); };
  timing.AfterRender = [&document] {
    document.m_timer.Stop();
    document.m_drawTimes.Record(document.m_timer.ElapsedMilliseconds());
  };
  m_frame.DrawFrame(options, document.m_particleSystem, timing);
}

void CQuasmirView::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_offscreenDrawing) ApplyCameraToWindowSize();
}

void CQuasmirView::ApplyCameraToWindowSize() {
  const wxSize size = GetClientSize() * GetContentScaleFactor();
  m_frame.Resize(size.x, size.y);
}

void CQuasmirView::OnEraseBackground(wxEraseEvent&) {}

// ---- Mouse ---------------------------------------------------------------------------

void CQuasmirView::StartDrag(bool& dragging, wxMouseEvent& event) {
  SetFocus();
  dragging = true;
  m_lastMouseX = event.GetX();
  m_lastMouseY = event.GetY();
  event.Skip();
}

void CQuasmirView::OnLButtonDown(wxMouseEvent& event) { StartDrag(m_leftDragging, event); }

void CQuasmirView::OnLButtonUp(wxMouseEvent& event) {
  m_leftDragging = false;
  event.Skip();
}

void CQuasmirView::OnRButtonDown(wxMouseEvent& event) { StartDrag(m_rightDragging, event); }

void CQuasmirView::OnRButtonUp(wxMouseEvent& event) {
  m_rightDragging = false;
  event.Skip();
}

// Left drag orbits (one degree per pixel), right drag zooms (one step per
// message, by its direction); Shift or both buttons hold the camera still.
void CQuasmirView::OnMouseMove(wxMouseEvent& event) {
  if (m_offscreenDrawing) {
    event.Skip();
    return;
  }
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

// The time keys; every other key goes on to the frame's accelerators.
void CQuasmirView::OnKeyDown(wxKeyEvent& event) {
  if (!OnTimeKey(event)) event.Skip();
}
