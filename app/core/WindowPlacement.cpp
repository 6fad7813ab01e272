/*
 * Fits a saved rectangle into the screen area, treating each axis separately.
 */
#include "app/core/WindowPlacement.h"

#include <algorithm>

namespace {

// The span [start, start + length) fitted into [areaStart, areaStart + areaLength).
void FitSpan(int& start, int& length, int areaStart, int areaLength, int minLength) {
  // The area's limit is applied last, so it wins over the minimum and keeps the clamp bounds below
  // in order.
  length = std::min(std::max(length, minLength), areaLength);
  // In an area of 0 to 1920, a span of 800 starting at 1800 moves to 1120.
  start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

ScreenRect FitOnScreen(const ScreenRect& saved, const ScreenRect& screen, int minWidth, int minHeight) {
  ScreenRect fitted = saved;
  FitSpan(fitted.X, fitted.Width, screen.X, screen.Width, minWidth);
  FitSpan(fitted.Y, fitted.Height, screen.Y, screen.Height, minHeight);
  return fitted;
}
