#pragma once
// The animation's bookkeeping of simulated time. Wall-clock time arrives as
// 32-bit millisecond ticks; the effect always advances in whole periods of
// TickPeriod, at most MaxTicksPerIdle of them per pass, and a longer backlog
// is dropped rather than simulated later. All tick arithmetic is unsigned
// 32-bit and wraps.

#include <cstdint>
#include <functional>

#include "sim/Period.h"

class AnimationClock {
 public:
  using TickSource = std::function<uint32_t()>;
  // Called once per simulated period with TickPeriod; true when the effect
  // ran at least one simulation step.
  using PeriodAction = std::function<bool(uint32_t elapsedMs)>;

  explicit AnimationClock(TickSource clock);

  // Simulated time is accounted from now on.
  void Restart() { LastTick = Clock(); }

  // Runs the periods that are due at the clock's current tick and returns
  // true when any of them changed the effect. Nothing is due until strictly
  // more than one period has passed since LastTick.
  bool Advance(const PeriodAction& timedUpdate);

  // Milliseconds from the clock's current tick until Advance has work to do
  // (at least 1; 1 when it is already due).
  uint32_t MillisecondsUntilDue() const;

  uint32_t Now() const { return Clock(); }

  uint32_t LastTick = 0;          // accounted up to here, ms
  const uint32_t TickPeriod = kPeriodMilliseconds;  // simulated ms per period
  const uint32_t MaxTicksPerIdle = 5;  // most periods per Advance

 private:
  void DropBacklog(uint32_t now);

  TickSource Clock;
};
