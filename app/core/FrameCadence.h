#pragma once
// When the frames of smooth playback are due: one per refresh of the display,
// on a steady cadence however long each frame takes or however late the
// timer wakes. A frame that comes late brings the next one nearer (unless it
// is a whole period late), and periods of a fractional number of
// milliseconds (1000 / 60) alternate between the whole numbers around them,
// so that the frames average the display's rate. Times are tick
// milliseconds, which may wrap.

#include <cstdint>

class FrameCadence {
 public:
  static constexpr uint32_t kDefaultHertz = 60;

  // The display's refresh rate, or kDefaultHertz when it is unknown or
  // unlikely (below 20 or above 1000).
  static uint32_t UsableHertz(int hertz);

  // A frame starts at `now`. `onCadence`: it is the smooth frame that was
  // due; any other frame (a repaint) starts a new cadence from `now`.
  void FrameStarted(uint32_t now, uint32_t hertz, bool onCadence);
  bool Due(uint32_t now) const { return MillisecondsUntilDue(now) == 0; }
  // 0 when a frame is due.
  uint32_t MillisecondsUntilDue(uint32_t now) const;

 private:
  uint32_t m_lastFrame = 0;
  uint32_t m_nextGap = 0;  // from m_lastFrame to the next due frame
  // 1000 x frames modulo hertz: how far the whole-millisecond periods so far
  // fell short of the exact ones, in 1/hertz ms.
  uint32_t m_remainder = 0;
};
