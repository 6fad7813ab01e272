#include "app/core/FrameCadence.h"

uint32_t FrameCadence::UsableHertz(int hertz) {
  return hertz < 20 || hertz > 1000 ? kDefaultHertz : static_cast<uint32_t>(hertz);
}

void FrameCadence::FrameStarted(uint32_t now, uint32_t hertz, bool onCadence) {
  const uint32_t since = now - m_lastFrame;
  // 1000 / hertz ms, the remainder carried to the next period.
  m_remainder += 1000;
  const uint32_t period = m_remainder / hertz;
  m_remainder %= hertz;
  // Smooth frames are drawn once due; one drawn early would wrap to a huge
  // lateness and start a fresh cadence.
  const uint32_t late = since - m_nextGap;
  m_nextGap = onCadence && late < period ? period - late : period;
  m_lastFrame = now;
}

uint32_t FrameCadence::MillisecondsUntilDue(uint32_t now) const {
  const uint32_t since = now - m_lastFrame;
  return since >= m_nextGap ? 0 : m_nextGap - since;
}
