#pragma once
// Which moments of the effect an export shows. The effect advances in 50 ms
// periods, as the viewer animates it. Frame k (counting from 1) shows the
// effect after S + k x N periods: S = floor(start seconds x 20), N = every.
// With S = 0 and N = 1, frame k is the render command's frame k.

#include <cstdint>
#include <optional>
#include <string>

#include "sim/Period.h"

constexpr uint32_t kMaxStartSeconds = 86400;

// floor(seconds x 20) of a decimal text "12", "1.25", ".5", exactly (no
// rounding of the decimal fraction). Nothing for a sign, an exponent, other
// characters or more than kMaxStartSeconds.
std::optional<uint32_t> StartPeriodsFromText(const std::string& seconds);

// Periods from the restarted effect to frame `frame` (from 1).
uint64_t PeriodsAtFrame(uint32_t startPeriods, uint32_t every, uint32_t frame);
// Periods to run before drawing frame `frame`: S + N for the first, N after.
uint64_t PeriodsBeforeFrame(uint32_t startPeriods, uint32_t every, uint32_t frame);

// Frames per second (20 / every) as a fraction, and one frame's duration.
struct FrameRate {
  int32_t Numerator;
  int32_t Denominator;
};
FrameRate FrameRateOf(uint32_t every);
uint32_t FrameMilliseconds(uint32_t every);
