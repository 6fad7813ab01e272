/*
 * Checks an effect's appearance parameters and works out what one particle shows at a given age.
 * The evaluating functions rely on rules that the checks test, such as stops in order and at least
 * one flipbook column. They keep no state between calls, so particles can be evaluated in any
 * order and frames skipped. Variation between particles comes from the hashed number passed to
 * FrameAt and SpinAngleAt.
 */
#include "sim/Appearance.h"

#include <cmath>

namespace {

// NaN fails both comparisons and so counts as outside.
bool InUnitRange(double value) { return value >= 0 && value <= 1; }

std::string StopName(size_t index) { return "stop " + std::to_string(index + 1); }

// The checks that colour and size stops share: their count and fractions.
template <typename Stop>
std::string StopsProblem(const std::vector<Stop>& stops) {
  if (stops.empty() || stops.size() > Appearance::kMaxStops) {
    return "needs 1 to " + std::to_string(Appearance::kMaxStops) + " stops, not " + std::to_string(stops.size());
  }
  for (size_t i = 0; i < stops.size(); ++i) {
    if (!InUnitRange(stops[i].F)) return StopName(i) + ": the life fraction is not in 0 to 1";
    // Equal fractions are allowed: they make a sudden step.
    if (i > 0 && stops[i].F < stops[i - 1].F) return StopName(i) + ": the life fraction is below the stop before";
  }
  return {};
}

// The index of the first stop whose fraction lies above `f`, for stops whose
// fractions do not decrease.
template <typename Stop>
size_t FirstStopAbove(const std::vector<Stop>& stops, double f) {
  // Passing stops equal to `f` lets the later of two at the same fraction win.
  size_t i = 0;
  while (i < stops.size() && stops[i].F <= f) ++i;
  return i;
}

// Where `f` lies between the stops before and at `above` (0 to 1); the
// caller has made sure that both exist.
template <typename Stop>
double Between(const std::vector<Stop>& stops, size_t above, double f) {
  // Here low <= f < high, so the divisor is never 0, even with doubled stops: for fractions 0,
  // 0.5, 0.5, 1 and f = 0.5, `above` is 3 and the result is 0 / 0.5 = 0.
  const double low = stops[above - 1].F, high = stops[above].F;
  return (f - low) / (high - low);
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

std::string ColorStopsProblem(const std::vector<ColorStop>& stops) {
  if (std::string problem = StopsProblem(stops); !problem.empty()) return problem;
  for (size_t i = 0; i < stops.size(); ++i) {
    const ColorStop& s = stops[i];
    if (!InUnitRange(s.R) || !InUnitRange(s.G) || !InUnitRange(s.B) || !InUnitRange(s.A)) {
      return StopName(i) + ": a colour channel is not in 0 to 1";
    }
  }
  return {};
}

std::string SizeStopsProblem(const std::vector<SizeStop>& stops) {
  if (std::string problem = StopsProblem(stops); !problem.empty()) return problem;
  for (size_t i = 0; i < stops.size(); ++i) {
    // The negated comparison also catches NaN; isfinite is there for infinity.
    if (!(stops[i].M >= 0) || !std::isfinite(stops[i].M)) return StopName(i) + ": the size factor must be 0 or more";
  }
  return {};
}

std::string FlipbookProblem(const FlipbookGrid& flipbook) {
  const uint32_t most = Appearance::kMaxFlipbookSide;
  // The limit keeps Columns * Rows within 64 x 64 = 4096, and the lower bound keeps CellOf from
  // dividing by 0.
  if (flipbook.Columns < 1 || flipbook.Columns > most || flipbook.Rows < 1 || flipbook.Rows > most) {
    return "columns and rows must be 1 to " + std::to_string(most);
  }
  if (!(flipbook.FramesPerSecond >= 0) || !std::isfinite(flipbook.FramesPerSecond)) {
    return "the frame rate must be 0 or more";
  }
  return {};
}

std::string SpinProblem(const SpinRange& spin) {
  // Negative values pass, and so does a minimum above its maximum.
  for (double value : {spin.StartMin, spin.StartMax, spin.SpeedMin, spin.SpeedMax}) {
    if (!std::isfinite(value)) return "the angles and speeds must be numbers";
  }
  return {};
}

double LifeFraction(uint32_t age, uint32_t maxAge) {
  return maxAge == 0 ? 0.0 : static_cast<double>(age) / static_cast<double>(maxAge);
}

ColorRGBA ColorAt(const std::vector<ColorStop>& stops, double f) {
  if (stops.empty()) return {};
  const size_t above = FirstStopAbove(stops, f);
  auto colorOf = [](const ColorStop& s) { return ColorRGBA{s.R, s.G, s.B, s.A}; };
  if (above == 0) return colorOf(stops.front());
  if (above == stops.size()) return colorOf(stops.back());
  const double t = Between(stops, above, f);
  const ColorStop &a = stops[above - 1], &b = stops[above];
  return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t), Mix(a.A, b.A, t)};
}

double SizeFactorAt(const std::vector<SizeStop>& stops, double f) {
  if (stops.empty()) return 1;
  const size_t above = FirstStopAbove(stops, f);
  if (above == 0) return stops.front().M;
  if (above == stops.size()) return stops.back().M;
  return Mix(stops[above - 1].M, stops[above].M, Between(stops, above, f));
}

// For one seed, different births give different 64-bit values, as each step can be undone; the 32
// bits kept may still coincide.
uint32_t AppearanceNumber(uint32_t seed, uint64_t birth) {
  // SplitMix64's finaliser over the seed and the birth.
  uint64_t x = (uint64_t{seed} * 0x9E3779B97F4A7C15ull) ^ birth;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<uint32_t>(x >> 32);
}

uint32_t FrameAt(const FlipbookGrid& flipbook, bool randomStart, double ageSeconds, double f, uint32_t number) {
  const uint32_t frames = flipbook.Frames();
  if (frames <= 1) return 0;
  uint64_t on = 0;
  if (flipbook.FramesPerSecond > 0) {
    // At 10 frames per second, an age of 1.25 s gives 12, which is frame 4 of 8.
    const double shown = std::floor(ageSeconds * flipbook.FramesPerSecond);
    // Beyond 2^53 frames a double holds whole numbers only; fmod stays exact.
    on = shown < 0x1p53 ? static_cast<uint64_t>(shown) % frames : static_cast<uint64_t>(std::fmod(shown, frames));
  } else {
    // With 8 frames, f = 0.5 gives frame 4; f = 1 would give 8 and is held at 7, the last frame.
    const double spread = std::floor(f * frames);
    on = spread < 0 ? 0 : spread >= frames - 1 ? frames - 1 : static_cast<uint64_t>(spread);
  }
  const uint64_t start = randomStart ? StartFrameOf(number, frames) : 0;
  // Both parts are below `frames`, so a random start wraps round past the last frame.
  return static_cast<uint32_t>((start + on) % frames);
}

// For a 4 x 2 grid on a 64 x 32 texture, frame 5 is column 1, row 1: S runs from 0.2578125 to
// 0.4921875 and T from 0.015625 to 0.484375.
FrameCell CellOf(const FlipbookGrid& flipbook, uint32_t frame, uint32_t width, uint32_t height) {
  const double columns = flipbook.Columns, rows = flipbook.Rows;
  const double column = frame % flipbook.Columns, row = frame / flipbook.Columns;
  const double insetS = width != 0 ? 0.5 / width : 0, insetT = height != 0 ? 0.5 / height : 0;
  // Row 0 is the top of the square: t = 1 at the top edge.
  return {static_cast<float>(column / columns + insetS), static_cast<float>(1 - (row + 1) / rows + insetT),
          static_cast<float>((column + 1) / columns - insetS), static_cast<float>(1 - row / rows - insetT)};
}

// The angle is not reduced to one turn: a start of 90 and a speed of 180 give 450 after 2 s.
double SpinAngleAt(const SpinRange& spin, double ageSeconds, uint32_t number) {
  return SpinStartOf(spin, number) + SpinSpeedOf(spin, number) * ageSeconds;
}
