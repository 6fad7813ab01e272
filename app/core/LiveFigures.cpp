/*
 * Sums period and frame times as they are recorded; Refresh turns the sums into averages and
 * clears them for the next interval. The caller asks Due or SecondsUntilDue first, since Refresh
 * itself does not hold back early calls.
 */
#include "app/core/LiveFigures.h"

#include <chrono>
#include <cstdio>

void LiveFigures::RecordPeriod(double ms) {
  ++m_periods;
  m_periodMs += ms;
}

void LiveFigures::RecordFrame(double ms) {
  ++m_frames;
  m_frameMs += ms;
}

double LiveFigures::SecondsUntilDue(double nowSeconds) const {
  // After frames stop, one more refresh shows 0 frames per second.
  const bool news = m_changed || m_periods > 0 || m_frames > 0 || m_shownFps != 0 || m_lastRefresh < 0;
  if (!news) return -1;
  if (m_lastRefresh < 0) return 0;
  const double wait = m_lastRefresh + kRefreshSeconds - nowSeconds;
  return wait > 0 ? wait : 0;
}

// The exact comparison works because SecondsUntilDue returns a literal 0 once the wait is over.
bool LiveFigures::Due(double nowSeconds) const { return SecondsUntilDue(nowSeconds) == 0; }

std::string LiveFigures::Refresh(uint32_t living, double nowSeconds) {
  // An interval without periods, as when paused, keeps the last average and avoids dividing by
  // zero.
  if (m_periods > 0) m_shownPeriodMs = m_periodMs / static_cast<double>(m_periods);
  if (m_frames > 0) m_shownFrameMs = m_frameMs / static_cast<double>(m_frames);
  const double interval = m_lastRefresh < 0 ? 0 : nowSeconds - m_lastRefresh;
  // 15 frames in 0.25 s give 60 fps; the first refresh has no interval and shows 0.
  m_shownFps = interval > 0 ? static_cast<double>(m_frames) / interval : 0;
  m_lastRefresh = nowSeconds;
  m_changed = false;
  m_periods = 0;
  m_periodMs = 0;
  m_frames = 0;
  m_frameMs = 0;
  char text[160];
  std::snprintf(text, sizeof text,
                "%u particles, sim %.3f ms/period, frame %.3f ms, %.1f fps",
                living, m_shownPeriodMs, m_shownFrameMs, m_shownFps);
  return text;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
