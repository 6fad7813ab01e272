/*
 * Converts between start times, frame numbers and effect periods using integers only, so no
 * rounding error builds up over a long export. A start text becomes a period count, from which the
 * frame functions derive each frame's moment; the rate and duration depend on the step alone.
 */
#include "export/Moments.h"

std::optional<uint32_t> StartPeriodsFromText(const std::string& text) {
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // Nine digits cannot overflow the sum below; leading zeros count towards them.
  if (whole.size() > 9) return std::nullopt;
  auto digitsOnly = [](const std::string& s) {
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
  uint64_t seconds = 0;
  for (char c : whole) seconds = seconds * 10 + static_cast<uint64_t>(c - '0');
  // A fraction of H hundredths plus a tail below one hundredth gives
  // floor(H / 5) periods: the tail never reaches the next multiple of 5.
  uint64_t hundredths = 0;
  // A missing digit counts as 0: ".5" gives 50 hundredths and 10 periods, while "1.27" gives 27,
  // so 5 periods on top of 20.
  for (size_t i = 0; i < 2; ++i) hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  const uint64_t periodsInFraction = hundredths * kPeriodsPerSecond / 100;
  // The limit itself is allowed, also as "86400.00", but "86400.001" is past it.
  if (seconds > kMaxStartSeconds || (seconds == kMaxStartSeconds && fraction.find_first_not_of('0') != std::string::npos)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(seconds * kPeriodsPerSecond + periodsInFraction);
}

uint64_t PeriodsAtFrame(uint32_t startPeriods, uint32_t every, uint32_t frame) {
  return startPeriods + static_cast<uint64_t>(frame) * every;
}

uint64_t PeriodsBeforeFrame(uint32_t startPeriods, uint32_t every, uint32_t frame) {
  return frame <= 1 ? PeriodsAtFrame(startPeriods, every, 1) : every;
}

FrameRate FrameRateOf(uint32_t every) {
  uint32_t a = kPeriodsPerSecond, b = every;
  // Euclid's algorithm leaves the greatest common divisor in a: every = 8 gives 4, hence 5/2
  // frames per second. The step must be at least 1, or the denominator becomes 0.
  while (b) {
    const uint32_t t = a % b;
    a = b;
    b = t;
  }
  return {static_cast<int32_t>(kPeriodsPerSecond / a), static_cast<int32_t>(every / a)};
}

uint32_t FrameMilliseconds(uint32_t every) { return kPeriodMilliseconds * every; }
