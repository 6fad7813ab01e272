#pragma once
// The figures the status bar shows while the viewer runs, playing or paused:
// living particles, simulation milliseconds per period, drawing milliseconds
// per frame, frames per second. Each refresh averages what happened since
// the one before; refreshes come at most every kRefreshSeconds.

#include <cstdint>
#include <string>

class LiveFigures {
 public:
  static constexpr double kRefreshSeconds = 0.25;

  // A simulated period that took `ms`.
  void RecordPeriod(double ms);
  // A drawn frame that took `ms`.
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
  // "30 particles, sim 0.012 ms/period, draw 0.310 ms/frame, 60.0 fps"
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
