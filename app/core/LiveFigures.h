#pragma once
// The figures the status bar shows while the viewer runs, playing or paused:
// living particles, simulation milliseconds per period, milliseconds per
// frame on screen, frames per second. Each refresh averages what happened
// since the one before; refreshes come at most every kRefreshSeconds.
//
// A frame's time runs from clearing the window to the buffer swap, which
// waits until the frame is drawn; Current Info's render time is only the
// renderer's calls, which return before GL has drawn.

#include <cstdint>
#include <string>

class LiveFigures {
 public:
  static constexpr double kRefreshSeconds = 0.25;

  // A simulated period that took `ms`.
  void RecordPeriod(double ms);
  // A frame that took `ms` from the start of its drawing to its swap.
  void RecordFrame(double ms);
  // The effect changed other than by play (a seek, a restart).
  void MarkChanged() { m_changed = true; }

  // Whether a refresh at `nowSeconds` (any monotonic clock) would show
  // something new and is allowed: at least kRefreshSeconds after the last
  // one, and something was recorded since or frames were still being counted.
  bool Due(double nowSeconds) const;
  // Seconds from `nowSeconds` until Due can be true again (0 when it is);
  // negative when nothing is left to show until something is recorded.
  double SecondsUntilDue(double nowSeconds) const;
  // The status text for `living` particles, and starts the next interval.
  // "30 particles, sim 0.012 ms/period, frame 0.310 ms, 60.0 fps"
  std::string Refresh(uint32_t living, double nowSeconds);

 private:
  double m_lastRefresh = -1;
  bool m_changed = false;
  uint64_t m_periods = 0;
  double m_periodMs = 0;
  uint64_t m_frames = 0;
  double m_frameMs = 0;
  // Shown at the last refresh.
  double m_shownPeriodMs = 0;
  double m_shownFrameMs = 0;
  double m_shownFps = 0;
};

// Seconds of the steady clock, for LiveFigures.
double SteadySeconds();
