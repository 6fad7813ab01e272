#include "app/core/PlaybackTimeline.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <utility>

#include "sim/ParticleSystem.h"
#include "sim/Random.h"

PlaybackTimeline::PlaybackTimeline(ParticleSystem& system, TimedUpdate timedUpdate)
    : m_system(system), m_timedUpdate(std::move(timedUpdate)) {}

bool PlaybackTimeline::Restart() {
  m_startRandomState = GetRandomState();
  m_started = true;
  m_time = 0;
  m_seeking = false;
  ++m_serial;
  return m_system.Restart();
}

void PlaybackTimeline::SetLength(uint64_t periods) { m_length = std::clamp<uint64_t>(periods, 1, kMaxLength); }

bool PlaybackTimeline::PlayPeriod() {
  m_seeking = false;
  if (Loop && m_time >= m_length) {
    Rewind();
    return true;
  }
  const bool changed = m_timedUpdate(kPeriodMs);
  ++m_time;
  if (!Loop && m_time > m_length) SetLength(m_length + kDefaultLength);
  return changed;
}

void PlaybackTimeline::SeekTo(uint64_t period) {
  period = std::min(period, kMaxLength);
  if (period > m_length) SetLength(period);
  m_target = period;
  m_seeking = period != m_time;
  m_seekFrom = period < m_time ? 0 : m_time;
}

bool PlaybackTimeline::ContinueSeek(std::chrono::steady_clock::duration budget) {
  if (!m_seeking) return true;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  if (m_target < m_time) {
    if (!m_started) {
      // Nothing to go back to: the effect was never restarted here.
      m_seeking = false;
      return true;
    }
    Rewind();
  }
  while (m_time < m_target) {
    StepOnePeriod();
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  ++m_serial;
  if (m_time == m_target) m_seeking = false;
  return !m_seeking;
}

void PlaybackTimeline::FinishSeek(const std::function<bool()>& cancel) {
  while (m_seeking) {
    if (cancel && cancel()) {
      CancelSeek();
      return;
    }
    ContinueSeek(std::chrono::milliseconds(20));
  }
}

double PlaybackTimeline::SeekProgress() const {
  if (!m_seeking || m_target <= m_seekFrom) return m_seeking ? 0.0 : 1.0;
  const uint64_t done = m_time >= m_seekFrom && m_time <= m_target ? m_time - m_seekFrom : 0;
  return static_cast<double>(done) / static_cast<double>(m_target - m_seekFrom);
}

// The state at time 0 again: the same generator state, the same Restart.
void PlaybackTimeline::Rewind() {
  SetRandomState(m_startRandomState);
  m_system.Restart();
  m_time = 0;
  m_seekFrom = 0;
  ++m_serial;
}

void PlaybackTimeline::StepOnePeriod() {
  m_system.Update(kPeriodMs);
  ++m_time;
}

std::string FormatEffectTime(uint64_t period) {
  const uint64_t ms = period * PlaybackTimeline::kPeriodMs;
  char text[48];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64 " s", ms / 1000, ms % 1000);
  return text;
}

uint64_t PeriodsFromSeconds(double seconds) {
  if (!(seconds > 0)) return 0;
  const double periods = std::round(seconds * PlaybackTimeline::kPeriodsPerSecond);
  if (periods >= static_cast<double>(PlaybackTimeline::kMaxLength)) return PlaybackTimeline::kMaxLength;
  return static_cast<uint64_t>(periods);
}
