#include "app/core/AnimationClock.h"

#include <utility>

AnimationClock::AnimationClock(TickSource clock) : Clock(std::move(clock)) {}

// A period has passed when now > LastTick + TickPeriod, with the sum cut to
// 32 bits before comparing: the tick arithmetic wraps like the 32-bit
// millisecond count it works on.
static bool PeriodPassed(uint32_t now, uint32_t lastTick, uint32_t period) {
  return now > static_cast<uint32_t>(lastTick + period);
}

bool AnimationClock::Advance(const PeriodAction& timedUpdate) {
  const uint32_t now = Clock();
  if (!PeriodPassed(now, LastTick, TickPeriod)) return false;

  bool changed = false;
  uint32_t steps = 0;
  while (steps < MaxTicksPerIdle) {
    changed = timedUpdate(TickPeriod) || changed;
    LastTick += TickPeriod;
    ++steps;
    if (!PeriodPassed(now, LastTick, TickPeriod)) break;
  }
  DropBacklog(now);
  return changed;
}

// Adds TickPeriod to LastTick while a period has passed: time beyond the
// simulated periods is dropped. Where LastTick + TickPeriod does not wrap, the
// many single additions are made in one jump with the same result (right
// after the 32-bit wrap the comparison would otherwise walk ~2^32/50 steps).
void AnimationClock::DropBacklog(uint32_t now) {
  while (PeriodPassed(now, LastTick, TickPeriod)) {
    const uint64_t next = static_cast<uint64_t>(LastTick) + TickPeriod;
    if (next > UINT32_MAX) {
      LastTick += TickPeriod;
      continue;
    }
    // now > next here; the smallest k with LastTick + k*P + P >= now.
    const uint64_t k = (now - next + TickPeriod - 1) / TickPeriod;
    LastTick = static_cast<uint32_t>(LastTick + k * TickPeriod);
  }
}

uint32_t AnimationClock::MillisecondsUntilDue() const {
  const uint32_t now = Clock();
  if (PeriodPassed(now, LastTick, TickPeriod)) return 1;
  const uint32_t dueAt = static_cast<uint32_t>(LastTick + TickPeriod + 1);
  const uint32_t wait = dueAt - now;
  // Across the wrap "now > LastTick + TickPeriod" may stay false for a long
  // stretch; never sleep longer than one period, the caller simply asks again.
  return wait == 0 ? 1 : (wait > TickPeriod + 1 ? TickPeriod + 1 : wait);
}
