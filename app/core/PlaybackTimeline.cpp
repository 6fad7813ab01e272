/*
 * Play goes forward through the callback given at construction, while jumps go through
 * EffectTimeline::Seek; both are measured by the time read back from the EffectTimeline. SeekTo
 * just records a target, ContinueSeek works towards it in slices, and FinishSeek repeats those
 * slices until nothing is pending. Restart and PlayPeriod drop a pending seek before they touch
 * the effect.
 */
#include "app/core/PlaybackTimeline.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <utility>

PlaybackTimeline::PlaybackTimeline(EffectTimeline& effectTime, TimedUpdate timedUpdate)
    : m_effectTime(effectTime), m_timedUpdate(std::move(timedUpdate)) {}

bool PlaybackTimeline::Restart() {
  m_seeking = false;
  ++m_serial;
  return m_effectTime.Restart();
}

void PlaybackTimeline::SetLength(uint64_t periods) { m_length = std::clamp<uint64_t>(periods, 1, kMaxLength); }

bool PlaybackTimeline::PlayPeriod() {
  m_seeking = false;
  // The end itself is shown before the wrap: with a length of 200, the call made at time 200
  // simulates nothing and goes to 0.
  if (Loop && Time() >= m_length) {
    m_effectTime.Seek(0);
    ++m_serial;
    return true;
  }
  const bool changed = m_timedUpdate(kPeriodMilliseconds);
  // Reaching the end exactly does not extend: at length 200, the update that arrives at 201 makes
  // it 400.
  if (!Loop && Time() > m_length) SetLength(m_length + kDefaultLength);
  return changed;
}

void PlaybackTimeline::SeekTo(uint64_t period) {
  period = std::min(period, kMaxLength);
  if (period > m_length) SetLength(period);
  m_target = period;
  m_seeking = period != Time();
  // A total of 0 means that no progress has been reported yet.
  m_seekTotal = 0;
  m_seekRemaining = 0;
}

bool PlaybackTimeline::ContinueSeek(std::chrono::steady_clock::duration budget) {
  if (!m_seeking) return true;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  bool sliceOver = false;
  const bool reached = m_effectTime.Seek(m_target, [&](uint64_t done, uint64_t total) {
    // The first total stays the denominator across slices: with 100 in all and 60 still to do,
    // SeekProgress gives 0.4.
    if (m_seekTotal == 0) m_seekTotal = total;
    m_seekRemaining = total - done;
    sliceOver = std::chrono::steady_clock::now() >= deadline;
    return !sliceOver;
  });
  // Raised after a partial slice too, because the state may have moved.
  ++m_serial;
  // Not reached and not stopped here: the pool could not be allocated.
  if (reached || !sliceOver) m_seeking = false;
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
  if (!m_seeking) return 1.0;
  if (m_seekTotal == 0) return 0.0;
  return static_cast<double>(m_seekTotal - m_seekRemaining) / static_cast<double>(m_seekTotal);
}

std::string FormatEffectTime(uint64_t period) {
  const uint64_t ms = period * kPeriodMilliseconds;
  char text[48];
  // Period 47 is 2350 ms, giving "2.350 s".
  std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64 " s", ms / 1000, ms % 1000);
  return text;
}

uint64_t PeriodsFromSeconds(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(seconds > 0)) return 0;
  const double periods = std::round(seconds * kPeriodsPerSecond);
  // Compared as doubles before the cast, since converting an out-of-range double to an integer is
  // undefined.
  if (periods >= static_cast<double>(PlaybackTimeline::kMaxLength)) return PlaybackTimeline::kMaxLength;
  return static_cast<uint64_t>(periods);
}

std::optional<uint64_t> TimelineLengthFromText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(seconds) || !(seconds > 0)) return std::nullopt;
  // A length of 0.01 s rounds to 0 periods and is raised to 1.
  return std::max<uint64_t>(PeriodsFromSeconds(seconds), 1);
}
