#pragma once
// The view: an OpenGL window showing the document's effect. It owns the GL
// context (current from creation to destruction), the camera and the mouse
// navigation, the animation clock and the background colour, and handles
// the View and Tools commands. The animation runs in the view's idle
// processing, on the clock it is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/glcanvas.h>
#include <wx/timer.h>

#include "app/core/AnimationClock.h"
#include "app/core/FrameCadence.h"
#include "app/core/LiveFigures.h"
#include "app/core/PeriodInterpolation.h"
#include "render/FrameRenderer.h"

class CQuasmirDoc;
class PlaybackTimeline;

class CQuasmirView : public wxGLCanvas {
 public:
  // Creates the window with the pixel format of `attributes` (see
  // ChoosePixelFormat in PixelFormat.h); `document` outlives the view. The
  // animation reads the time from `ticks` (GetTickCount in the program).
  CQuasmirView(wxWindow* parent, CQuasmirDoc* document, const wxGLAttributes& attributes,
               AnimationClock::TickSource ticks);
  ~CQuasmirView() override;

  CQuasmirDoc* GetDocument() const { return m_document; }

  // Makes the view's context current for the rest of its life, initialises
  // GLEW and the GL state, and applies the camera. Needs the window shown.
  void CreateContext();

  // An offscreen context is about to be made current on this thread (an
  // export): the view releases its own and neither draws nor touches GL
  // until EndOffscreenDrawing makes its context current again, applies the
  // camera and repaints.
  void BeginOffscreenDrawing();
  void EndOffscreenDrawing();

  // ---- Document/view ----------------------------------------------------------
  // Shows a newly created or opened document: restarts the effect and fits
  // the camera to it.
  void OnInitialUpdate();
  // Restarts the document's effect; says so when its pool cannot be
  // allocated (the effect is then empty).
  bool RestartEffect();
  // Before the effect gets `slots` pool slots: true unless the pool needs
  // more than a quarter of the memory available and the user said no.
  bool ConfirmPoolSize(uint64_t slots);
  // The animation tick, run from the view's idle processing.
  void AdvanceAnimation();
  // Wakes the idle processing when the next thing is due: a period or a
  // smooth frame while animation is on, a slice of a pending seek, a refresh
  // of the live figures. Nothing runs in between.
  void ScheduleNextTick();
  // One repaint without erasing; several requests before the paint give one.
  void InvalidateView() { Refresh(false); }

  // The effect's parameters have changed (Configure, a panel edit, undo, a
  // reload): restart it and refit the clipping planes to its box, keeping
  // the eye and target; repaint.
  void RestartKeepingCamera();
  // Set by the frame: a command has changed the effect (the step's name:
  // "Configure", "Set Texture").
  std::function<void(const std::string& step)> OnEffectEdited;

  // ---- Commands (menu and accelerators) -------------------------------------------
  void OnToolsAnimate();
  void OnViewBoundingBox();
  void OnViewParticleEffect();
  void OnToolsSetTexture();
  void OnToolsBackgroundColor();
  void OnToolsConfigure();  // ViewConfigure.cpp
  void OnViewCurrentInfo();
  // Applies `color` as the clear colour and repaints.
  void SetBackgroundColor(const ColorRGB& color);

  // ---- Time (ViewTimeline.cpp) ------------------------------------------------------
  // Animate is play and pause; each of these pauses first.
  PlaybackTimeline& Timeline() const;
  void SeekTo(uint64_t period);
  // The same without pausing: play goes on from there once it is reached.
  void GoTo(uint64_t period);
  // RestartKeepingCamera, then back to the time shown before (a panel edit,
  // undo, a reload: the moment in view stays, with the new values).
  void RestartAtSameTime();
  // `delta` periods from the time shown (or from a pending seek's target).
  void StepPeriods(int64_t delta);
  // Stops a pending seek where it got to.
  void CancelSeek();
  // A length shorter than the time shown pauses and goes to the new end.
  void SetTimelineLength(uint64_t periods);
  void OnViewLoop();
  void OnViewSmoothPlayback();
  // Draw at the display's rate, particles placed between two periods.
  bool m_smoothPlayback = true;
  // Where the view shows its live figures, and the progress of a long seek
  // (an empty text when it is over).
  std::function<void(const wxString&)> ShowFigures;
  std::function<void(const wxString&)> ShowSeekProgress;

  // ---- State ---------------------------------------------------------------------
  // The frames drawn in the view's context, and their camera.
  FrameRenderer m_frame;
  GLCamera& m_camera = m_frame.Camera();
  bool m_leftDragging = false;
  bool m_rightDragging = false;
  int32_t m_lastMouseX = 0;
  int32_t m_lastMouseY = 0;

  bool m_animate = false;
  AnimationClock m_clock;  // m_lastTick, 50 ms period, at most 5 per idle pass
  ColorRGB m_backgroundColor;

  // Frames drawn since the view was created (for tests and measurements).
  uint64_t FramesDrawn() const { return m_framesDrawn; }

 private:
  void OnPaint(wxPaintEvent& event);
  // `onCadence`: the smooth frame that fell due (see FrameCadence).
  void OnDraw(bool onCadence = false);
  // The document's frame: its bounding box and particles as shown, the
  // particle drawing timed.
  void DrawDocument();
  void OnIdle(wxIdleEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  // A button went down: `dragging` is set and the position recorded.
  void StartDrag(bool& dragging, wxMouseEvent& event);
  void OnLButtonDown(wxMouseEvent& event);
  void OnLButtonUp(wxMouseEvent& event);
  void OnRButtonDown(wxMouseEvent& event);
  void OnRButtonUp(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  // Time keys: Right, Left (with Shift a second), Home, End. ViewTimeline.cpp.
  bool OnTimeKey(const wxKeyEvent& event);
  // One period of play (keeping the state before it for smooth frames).
  bool PlayPeriod();
  void RunPendingSeek();
  void RefreshFigures();
  // The fraction of the current period that has passed, 0 to 1.
  double PeriodFraction() const;
  // The refresh rate smooth frames follow (FrameCadence::UsableHertz).
  uint32_t DisplayHertz() const;
  void ApplyCameraToWindowSize();
  // Restarts the animation clock after a modal dialog, so the time spent in
  // it is not simulated.
  void RestartClockIfAnimating();

  CQuasmirDoc* m_document;
  std::unique_ptr<wxGLContext> m_context;
  bool m_contextReady = false;
  bool m_offscreenDrawing = false;
  wxTimer m_wakeTimer;
  uint64_t m_framesDrawn = 0;
  FrameCadence m_frameCadence;
  PeriodInterpolation m_interpolation;
  LiveFigures m_figures;
  uint32_t m_seekStartTick = 0;
  bool m_seekProgressShown = false;
};
