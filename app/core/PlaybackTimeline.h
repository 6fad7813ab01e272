#pragma once
// The viewer's timeline: the effect's time t (whole periods of 50 ms since
// the effect's last Restart), the timeline's length, Loop, play one period
// at a time, and seeks. The state at time t is the state after Restart followed by t
// calls of Update(50), starting from the generator state of that Restart;
// play, steps and seeks all reach exactly that state (records, pool order,
// generator state).
//
// Seeking runs in slices (ContinueSeek with a time budget), so that the
// program stays responsive: the caller works on a pending seek between
// events and may change its target or cancel it at any time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/EffectTimeline.h"

class PlaybackTimeline {
 public:
  static constexpr uint64_t kDefaultLength = 10 * kPeriodsPerSecond;  // 10 s
  // The longest timeline: one day.
  static constexpr uint64_t kMaxLength = 24 * 3600 * kPeriodsPerSecond;

  // One period of play: the document's timed update, given kPeriodMilliseconds, which
  // plays the effect's next period (EffectTimeline::Advance); true when the
  // effect ran at least one simulation step.
  using TimedUpdate = std::function<bool(uint32_t elapsedMs)>;

  // `effectTime` (the effect's time, its checkpoints and seeks) outlives
  // the timeline.
  PlaybackTimeline(EffectTimeline& effectTime, TimedUpdate timedUpdate);

  // Restarts the effect at time 0 and forgets any pending seek; false when
  // its pool could not be allocated.
  bool Restart();

  uint64_t Time() const { return m_effectTime.Time(); }
  // The state's fingerprint (StateFingerprint) at Time().
  uint64_t Fingerprint() const { return m_effectTime.Fingerprint(); }
  // The timeline's end, in periods (at least 1).
  uint64_t Length() const { return m_length; }
  void SetLength(uint64_t periods);
  // Play goes from the end back to 0 instead of on past it.
  bool Loop = false;

  // One period of play from the current time. With Loop on, the period
  // after the end is time 0 again; without it, play passing the end extends
  // the timeline by kDefaultLength. True when the effect changed.
  bool PlayPeriod();

  // Asks for the state at `period` (clamped to kMaxLength); the timeline
  // grows to hold it. The work happens in ContinueSeek.
  void SeekTo(uint64_t period);
  bool Seeking() const { return m_seeking; }
  uint64_t SeekTarget() const { return m_target; }
  // The time the viewer shows: a pending seek's target, else Time().
  uint64_t ShownTime() const { return m_seeking ? m_target : Time(); }
  // Works on the pending seek for at most about `budget` (at least one
  // period); true when no seek is left pending: the state is then exactly
  // that of the target, or of time 0 with an empty pool when a replay could
  // not allocate it.
  bool ContinueSeek(std::chrono::steady_clock::duration budget);
  // Runs the pending seek to its end (or until `cancel` returns true).
  void FinishSeek(const std::function<bool()>& cancel = {});
  // Leaves the pending seek where it got to: the time is then that of the
  // state reached, exact as always.
  void CancelSeek() { m_seeking = false; }
  // How far the pending seek has come, 0 to 1.
  double SeekProgress() const;

  // Changes whenever the state jumps other than by one played period
  // (restart, seek, loop): drawing compares it to know whether the state it
  // kept from the previous period is still the one before this.
  uint64_t Serial() const { return m_serial; }

 private:
  EffectTimeline& m_effectTime;
  TimedUpdate m_timedUpdate;
  uint64_t m_length = kDefaultLength;
  uint64_t m_serial = 0;

  bool m_seeking = false;
  uint64_t m_target = 0;
  // Periods the pending seek simulates in all, and those still to do.
  uint64_t m_seekTotal = 0;
  uint64_t m_seekRemaining = 0;
};

// "2.350 s": the time of `period` in seconds with three decimals, computed
// in whole milliseconds.
std::string FormatEffectTime(uint64_t period);
// The number of whole periods nearest to `seconds` (0 for negative or not a
// number; kMaxLength at most).
uint64_t PeriodsFromSeconds(double seconds);
// A timeline length typed as text: a positive number of seconds ("2.5",
// "+1e2", white space around it), as periods from 1 to kMaxLength; nothing
// for any other text ("abc", "0", "-2", "1.5x", "1,5", "inf").
std::optional<uint64_t> TimelineLengthFromText(std::string_view text);
