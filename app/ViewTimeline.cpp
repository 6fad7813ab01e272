// The effect's time in the view: play periods, seeks in slices with their
// progress, the time keys, Loop and Smooth Playback, the live figures.
#include <algorithm>
#include <chrono>

#include <wx/display.h>

#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"

namespace {
// Work on a pending seek per pass, so that scrubbing and Escape stay
// responsive.
constexpr auto kSeekSlice = std::chrono::milliseconds(30);
// A seek shows its progress once it has run this long.
constexpr uint32_t kSeekProgressDelayMs = 300;
}  // namespace

PlaybackTimeline& CQuasmirView::Timeline() const { return m_document->m_timeline; }

// Plays one period and keeps the figures in step. With smooth playback on, the state, serial and
// time are captured before the period runs, because afterwards the earlier state is gone and
// drawing would have nothing to blend from.
bool CQuasmirView::PlayPeriod() {
  PlaybackTimeline& timeline = Timeline();
  if (m_smoothPlayback) {
    m_interpolation.Capture(m_document->m_particleSystem, timeline.Serial(), timeline.Time());
  }
  // Read before playing: a different serial afterwards means the timeline did more than move on by
  // one period, so the latest update time is not recorded as a period.
  const uint64_t serial = timeline.Serial();
  const bool changed = timeline.PlayPeriod();
  if (timeline.Serial() == serial) {
    m_figures.RecordPeriod(m_document->m_updateTimes.Latest());
  } else {
    m_figures.MarkChanged();  // looped back to the start
  }
  return changed;
}

// Pauses playback, then moves. GoTo by itself leaves m_animate alone, which is why
// RestartAtSameTime calls it directly.
void CQuasmirView::SeekTo(uint64_t period) {
  if (m_animate) {
    m_animate = false;
    InvalidateView();
  }
  GoTo(period);
}

void CQuasmirView::GoTo(uint64_t period) {
  PlaybackTimeline& timeline = Timeline();
  // A new target given while a seek is pending keeps the first start tick, so the progress delay
  // counts the whole wait and does not begin again with each scrub.
  if (!timeline.Seeking()) m_seekStartTick = m_clock.Now();
  timeline.SeekTo(period);
  // The first slice right away: short seeks (scrubbing, steps) end here.
  RunPendingSeek();
  ScheduleNextTick();
}

void CQuasmirView::RestartAtSameTime() {
  const PlaybackTimeline& timeline = Timeline();
  // Taken before the restart, which begins the effect's time anew and would lose it.
  const uint64_t shown = timeline.ShownTime();
  RestartKeepingCamera();
  GoTo(shown);
}

void CQuasmirView::StepPeriods(int64_t delta) {
  const PlaybackTimeline& timeline = Timeline();
  const uint64_t from = timeline.ShownTime();
  // Stepping back past the start stops at 0: from 10 with delta -20, 20 > 10 gives SeekTo(0).
  // Otherwise the cast of a negative delta wraps modulo 2^64 and so does the sum: from 100 with
  // delta -20 gives 80.
  if (delta < 0 && static_cast<uint64_t>(-delta) > from) {
    SeekTo(0);
  } else {
    SeekTo(from + static_cast<uint64_t>(delta));
  }
}

void CQuasmirView::RunPendingSeek() {
  PlaybackTimeline& timeline = Timeline();
  if (!timeline.Seeking()) return;
  // Runs one slice. The captured state and the figures belong to the time before it, so both are
  // reset even when the seek is not done yet.
  const bool done = timeline.ContinueSeek(kSeekSlice);
  m_interpolation.Clear();
  m_figures.MarkChanged();
  if (done) {
    // An empty text takes the progress away, and is sent only if this seek had put one up, so
    // short seeks leave the display alone.
    if (m_seekProgressShown && ShowSeekProgress) ShowSeekProgress(wxString());
    m_seekProgressShown = false;
    InvalidateView();
    return;
  }
  if (m_clock.Now() - m_seekStartTick >= kSeekProgressDelayMs && ShowSeekProgress) {
    ShowSeekProgress(wxString::Format("Going to %s: %d%% (Escape cancels)",
                                      FormatEffectTime(timeline.SeekTarget()),
                                      static_cast<int>(timeline.SeekProgress() * 100)));
    m_seekProgressShown = true;
  }
}

void CQuasmirView::CancelSeek() {
  if (!Timeline().Seeking()) return;
  Timeline().CancelSeek();
  if (m_seekProgressShown && ShowSeekProgress) ShowSeekProgress(wxString());
  m_seekProgressShown = false;
  m_figures.MarkChanged();
  InvalidateView();
  ScheduleNextTick();
}

void CQuasmirView::SetTimelineLength(uint64_t periods) {
  PlaybackTimeline& timeline = Timeline();
  timeline.SetLength(periods);
  // During a seek the target counts, not the time reached so far; otherwise a seek could go on to
  // a time beyond the new end.
  const uint64_t shown = timeline.Seeking() ? timeline.SeekTarget() : timeline.Time();
  if (shown > timeline.Length()) SeekTo(timeline.Length());
}

bool CQuasmirView::OnTimeKey(const wxKeyEvent& event) {
  // Shift is the one modifier handled here. With any other held the key is reported as not used.
  if ((event.GetModifiers() & ~wxMOD_SHIFT) != 0) return false;
  const int64_t step = event.ShiftDown() ? static_cast<int64_t>(kPeriodsPerSecond) : 1;
  switch (event.GetKeyCode()) {
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      StepPeriods(step);
      return true;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      StepPeriods(-step);
      return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      SeekTo(0);
      return true;
    case WXK_END:
    case WXK_NUMPAD_END:
      SeekTo(Timeline().Length());
      return true;
    default:
      return false;
  }
}

void CQuasmirView::OnViewLoop() { Timeline().Loop = !Timeline().Loop; }

void CQuasmirView::OnViewSmoothPlayback() {
  m_smoothPlayback = !m_smoothPlayback;
  // A state captured before the switch must not be blended with one drawn after it.
  m_interpolation.Clear();
  InvalidateView();
  ScheduleNextTick();
}

// How far the clock is into the current period, from 0 to 1: with LastTick 1000, TickPeriod 50 and
// Now 1030 it gives 0.6. The cap is needed because Advance runs a period only once more than
// TickPeriod has passed, so a late pass would go above 1. The unsigned difference stays right when
// the tick count wraps.
double CQuasmirView::PeriodFraction() const {
  const uint32_t since = m_clock.Now() - m_clock.LastTick;
  return std::min(1.0, static_cast<double>(since) / m_clock.TickPeriod);
}

uint32_t CQuasmirView::DisplayHertz() const {
  // A window that lies on no display gets the refresh rate of display 0.
  const int display = wxDisplay::GetFromWindow(this);
  return FrameCadence::UsableHertz(
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetCurrentMode().GetRefresh());
}

void CQuasmirView::RefreshFigures() {
  const double now = SteadySeconds();
  // Checked first so that the living particles are counted only when the figures are due.
  if (!ShowFigures || !m_figures.Due(now)) return;
  ShowFigures(wxString::FromUTF8(m_figures.Refresh(m_document->m_particleSystem.CountLivingParticles(), now)));
}
