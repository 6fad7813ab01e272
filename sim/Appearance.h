#pragma once
// How a particle looks over its life: a colour and a size factor that follow
// stops over its life fraction, the frames of a flipbook texture, and a spin
// of its square in its own plane. Drawing only: none of it moves a particle,
// draws from the simulation's generator or enters a fingerprint.
//
// What is random per particle (a flipbook's start frame, a spin's start angle
// and speed) comes from its appearance number (AppearanceNumber), which is
// fixed from its birth to its death.
//
// Sections: parameters; the rules a value must keep; evaluation.

#include <cstdint>
#include <string>
#include <vector>

// Life fraction `F` (0 to 1) and a colour, each channel 0 to 1.
struct ColorStop {
  double F = 0;
  double R = 1, G = 1, B = 1, A = 1;
  bool operator==(const ColorStop&) const = default;
};

// Life fraction `F` (0 to 1) and a factor `M` (0 or more) on the size the
// effect gives (start to end size).
struct SizeStop {
  double F = 0;
  double M = 1;
  bool operator==(const SizeStop&) const = default;
};

// The texture as a grid of Columns x Rows frames, numbered left to right and
// top to bottom as the texture appears on an unturned square.
struct FlipbookGrid {
  uint32_t Columns = 1, Rows = 1;
  // Frames per second, looping; 0 spreads the frames evenly over the life.
  double FramesPerSecond = 0;
  uint32_t Frames() const { return Columns * Rows; }
  bool operator==(const FlipbookGrid&) const = default;
};

// Start angle drawn from [StartMin, StartMax] degrees and speed from
// [SpeedMin, SpeedMax] degrees per second, per particle. Positive angles turn
// the square counter-clockwise as seen from the side its normal points to.
struct SpinRange {
  double StartMin = 0, StartMax = 0;
  double SpeedMin = 0, SpeedMax = 0;
  bool operator==(const SpinRange&) const = default;
};

// The four appearance parameters of an effect; each default means "not in
// use", and an effect with all four at their defaults looks as it did before
// they existed.
struct Appearance {
  static constexpr size_t kMaxStops = 8;
  static constexpr uint32_t kMaxFlipbookSide = 64;

  std::vector<ColorStop> ColorOverLife;  // none: white, opaque
  std::vector<SizeStop> SizeOverLife;    // none: a factor of 1
  FlipbookGrid Flipbook;                 // 1 x 1: the whole texture
  bool FlipbookRandomStart = false;      // start at a random frame
  SpinRange Spin;

  bool UsesColor() const { return !ColorOverLife.empty(); }
  bool UsesSize() const { return !SizeOverLife.empty(); }
  bool UsesFlipbook() const { return Flipbook.Frames() > 1; }
  bool UsesSpin() const { return !(Spin == SpinRange{}); }
  // Whether drawing has anything to do beyond what the effect did before.
  bool InUse() const { return UsesColor() || UsesSize() || UsesFlipbook() || UsesSpin(); }
  bool operator==(const Appearance&) const = default;
};

// ---- Rules --------------------------------------------------------------------
// Each returns what is wrong in words for the effect's author, or an empty
// string when the value keeps its rules: 1 to 8 stops whose fractions do not
// decrease and lie in [0, 1], colour channels in [0, 1], size factors of 0 or
// more; 1 to 64 columns and rows and a rate of 0 or more; finite numbers.
std::string ColorStopsProblem(const std::vector<ColorStop>& stops);
std::string SizeStopsProblem(const std::vector<SizeStop>& stops);
std::string FlipbookProblem(const FlipbookGrid& flipbook);
std::string SpinProblem(const SpinRange& spin);

// ---- Evaluation -----------------------------------------------------------------

// Age / MaxAge; 0 for particles that never die of age (MaxAge 0).
double LifeFraction(uint32_t age, uint32_t maxAge);
// Seconds a particle has lived, from its Age (milliseconds).
inline double AgeSeconds(uint32_t age) { return age / 1000.0; }

struct ColorRGBA {
  double R = 1, G = 1, B = 1, A = 1;
  bool operator==(const ColorRGBA&) const = default;
};
// The colour at life fraction `f`: straight linear interpolation between the
// stops around it, the first stop's colour before it and the last's after
// it; where two stops share a fraction, the later one from that fraction on.
// White and opaque without stops.
ColorRGBA ColorAt(const std::vector<ColorStop>& stops, double f);
// The size factor at `f`, interpolated as ColorAt does; 1 without stops.
double SizeFactorAt(const std::vector<SizeStop>& stops, double f);

// The particle's appearance number: the hash of the effect's seed and the
// count of births before its own since the effect restarted.
uint32_t AppearanceNumber(uint32_t seed, uint64_t birth);

// The flipbook frame shown (0 to Frames() - 1): with a rate, floor(age x
// rate) frames on from the start, looping; without, the frames spread evenly
// over the life fraction `f`. The start is frame 0, or with `randomStart` one
// chosen evenly from the frames by `number`.
uint32_t FrameAt(const FlipbookGrid& flipbook, bool randomStart, double ageSeconds, double f, uint32_t number);

// The texture coordinates of a frame's cell: (S0, T0) at the square's bottom
// left, (S1, T1) at its top right, each inset by half a texel of a texture of
// width x height texels so that neighbouring frames never bleed in (no inset
// for a size of 0).
struct FrameCell {
  float S0 = 0, T0 = 0, S1 = 1, T1 = 1;
  bool operator==(const FrameCell&) const = default;
};
FrameCell CellOf(const FlipbookGrid& flipbook, uint32_t frame, uint32_t width, uint32_t height);

// The spin angle in degrees: a start angle and a speed chosen evenly from
// their ranges by `number`, start + speed x age.
double SpinAngleAt(const SpinRange& spin, double ageSeconds, uint32_t number);

// ---- What a particle's number chooses -------------------------------------------
// Inline: drawing evaluates them for every particle of every frame.

// A 32-bit draw of its own for each `salt` from one appearance number
// (MurmurHash3's finaliser).
inline uint32_t AppearanceDraw(uint32_t number, uint32_t salt) {
  uint32_t x = number ^ (salt * 0x9E3779B9u);
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}
enum AppearanceSalt : uint32_t { kStartFrameSalt = 1, kStartAngleSalt = 2, kSpinSpeedSalt = 3 };

// A random start frame, chosen evenly from `frames`.
inline uint32_t StartFrameOf(uint32_t number, uint32_t frames) {
  return static_cast<uint32_t>((uint64_t{AppearanceDraw(number, kStartFrameSalt)} * frames) >> 32);
}
// The spin's start angle (degrees) and speed (degrees per second).
inline double SpinStartOf(const SpinRange& spin, uint32_t number) {
  return spin.StartMin + (spin.StartMax - spin.StartMin) * (AppearanceDraw(number, kStartAngleSalt) * 0x1p-32);
}
inline double SpinSpeedOf(const SpinRange& spin, uint32_t number) {
  return spin.SpeedMin + (spin.SpeedMax - spin.SpeedMin) * (AppearanceDraw(number, kSpinSpeedSalt) * 0x1p-32);
}
