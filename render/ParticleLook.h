#pragma once
// What an effect's appearance (sim/Appearance.h) makes of one particle's
// square when it is drawn: its colour, its size factor, the texture cell of
// its flipbook frame and the turn of its square, from its age and its
// appearance number. No GL.
//
// Drawing asks this for every particle of every frame, so the appearance is
// prepared once per frame into a form that costs little per particle: stops
// with the reciprocals of their spans, every flipbook cell in a table, the
// frame's modulo by multiplication, and the turn's sine and cosine from a
// polynomial. The results are those of Appearance.h's evaluation, up to the
// rounding of the reciprocals and the polynomial (a test holds them to it).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/Appearance.h"
#include "sim/Particle.h"
#include "sim/Vector3D.h"

class ParticleSystem;

// At most this many particles per call of ParticleLooks::Of.
inline constexpr size_t kLookBatch = 64;

// The looks of a batch of particles, particle k at index k.
struct SquareLooks {
  uint8_t Rgba[kLookBatch][4];
  FrameCell Cells[kLookBatch];
  // The size factor times the cosine and the sine of the turn: the square's
  // half-edge vectors r and u become r c + u s and u c - r s (Apply).
  double ScaledCos[kLookBatch], ScaledSin[kLookBatch];

  // Turns and sizes the half-edge vectors of particle k's square.
  [[gnu::always_inline]] void Apply(size_t k, Vec3& r, Vec3& u) const {
    const Vec3 turnedR = r * ScaledCos[k] + u * ScaledSin[k];
    u = u * ScaledCos[k] - r * ScaledSin[k];
    r = turnedR;
  }
};

// The sine and cosine of an angle in degrees, within 4e-7 of the exact ones:
// far below a pixel on any square that fits a screen.
void SinCosDegreesOfAnyAngle(double degrees, double& sine, double& cosine);
[[gnu::always_inline]] inline void SinCosDegrees(double degrees, double& sine, double& cosine) {
  // Beyond 2^30 quarter turns their fraction is too coarse.
  const double quarters = degrees * (1.0 / 90);
  if (!(std::fabs(quarters) < 0x1p30)) return SinCosDegreesOfAnyAngle(degrees, sine, cosine);
  // The nearest whole number of quarter turns (the sum rounds to a whole
  // number), and the rest, within an eighth of a turn.
  const double whole = (quarters + 0x1.8p52) - 0x1.8p52;
  const double x = (quarters - whole) * (Pi / 2);
  // Taylor series to x^7 and x^8, in pairs of terms (short chains of
  // dependent operations): within pi/4 the terms left out stay below 4e-7.
  const double x2 = x * x, x4 = x2 * x2;
  const double s = x * ((1 - x2 * (1.0 / 6)) + x4 * ((1.0 / 120) - x2 * (1.0 / 5040)));
  const double c = (1 - x2 * (1.0 / 2)) + x4 * (((1.0 / 24) - x2 * (1.0 / 720)) + x4 * (1.0 / 40320));
  // Each further quarter turn: (sin, cos) -> (cos, -sin). As factors on s
  // and c, which a drawing loop takes without a branch.
  static constexpr double kTurned[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
  const double* t = kTurned[static_cast<int64_t>(whole) & 3];
  sine = s * t[0] + c * t[1];
  cosine = s * t[2] + c * t[3];
}

class ParticleLooks {
 public:
  // The effect's appearance as it is now, for drawing its particles.
  explicit ParticleLooks(const ParticleSystem& system);

  // The looks of particles[0 .. count), count <= kLookBatch. One quantity
  // at a time for the whole batch: the particles' chains of arithmetic are
  // independent, and the processor works on several at once.
  [[gnu::always_inline]] void Of(const Particle* const* particles, size_t count, SquareLooks& looks) const {
    double f[kLookBatch], scale[kLookBatch];
    for (size_t k = 0; k < count; ++k) {
      f[k] = MaxAge_ == 0 ? 0.0 : static_cast<double>(particles[k]->Age) / MaxAge_;
    }
    if (Colors_.Count == 0) {
      std::memset(looks.Rgba, 255, sizeof looks.Rgba);
    } else {
      for (size_t k = 0; k < count; ++k) {
        double channels[4];
        Colors_.At(f[k], channels);
        for (size_t c = 0; c < 4; ++c) looks.Rgba[k][c] = ChannelByte(channels[c]);
      }
    }
    for (size_t k = 0; k < count; ++k) scale[k] = 1;
    if (Sizes_.Count != 0) {
      for (size_t k = 0; k < count; ++k) Sizes_.At(f[k], &scale[k]);
    }
    if (Cells_.empty()) {
      for (size_t k = 0; k < count; ++k) looks.Cells[k] = FrameCell{};
    } else {
      for (size_t k = 0; k < count; ++k) looks.Cells[k] = Cells_[FrameOf(*particles[k], f[k])];
    }
    if (!Spins_) {
      for (size_t k = 0; k < count; ++k) {
        looks.ScaledCos[k] = scale[k];
        looks.ScaledSin[k] = 0;
      }
      return;
    }
    for (size_t k = 0; k < count; ++k) {
      const Particle& p = *particles[k];
      const double degrees = SpinStartOf(Spin_, p.LookNumber) + SpinSpeedOf(Spin_, p.LookNumber) * AgeSeconds(p.Age);
      double sine, cosine;
      SinCosDegrees(degrees, sine, cosine);
      looks.ScaledCos[k] = scale[k] * cosine;
      looks.ScaledSin[k] = scale[k] * sine;
    }
  }

 private:
  // Up to Appearance::kMaxStops stops of `kValues` values each.
  template <size_t kValues>
  struct Stops {
    size_t Count = 0;
    double F[Appearance::kMaxStops];
    double ToNext[Appearance::kMaxStops];  // 1 / (F[i + 1] - F[i]) where that is not 0
    double Values[Appearance::kMaxStops][kValues];

    [[gnu::always_inline]] void At(double f, double* out) const {
      size_t above = 0;
      while (above < Count && F[above] <= f) ++above;
      if (above == 0 || above == Count) {
        const double* v = Values[above == 0 ? 0 : Count - 1];
        for (size_t k = 0; k < kValues; ++k) out[k] = v[k];
        return;
      }
      const double t = (f - F[above - 1]) * ToNext[above - 1];
      const double *a = Values[above - 1], *b = Values[above];
      for (size_t k = 0; k < kValues; ++k) out[k] = a[k] + (b[k] - a[k]) * t;
    }
  };
  template <size_t kValues, typename Stop, typename ValuesOf>
  static Stops<kValues> Prepare(const std::vector<Stop>& stops, ValuesOf valuesOf);

  // Channels are held times 255.
  static uint8_t ChannelByte(double scaled) { return static_cast<uint8_t>(scaled + 0.5); }

  // a % Frames_ for any 32-bit a, by multiplication (Lemire's fastmod).
  [[gnu::always_inline]] uint32_t FrameModulo(uint32_t a) const {
    const uint64_t low = FrameModuloFactor_ * a;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * Frames_) >> 64);
  }
  [[gnu::always_inline]] uint32_t FrameOf(const Particle& p, double f) const {
    const uint32_t start = RandomStart_ ? StartFrameOf(p.LookNumber, Frames_) : 0;
    if (Rate_ > 0) {
      const double shown = AgeSeconds(p.Age) * Rate_;  // 0 or more: truncating is flooring
      if (shown < 0x1p31) return FrameModulo(start + static_cast<uint32_t>(shown));
      return FrameAt(Flipbook_, RandomStart_, AgeSeconds(p.Age), f, p.LookNumber);
    }
    const double spread = f * Frames_;
    const uint32_t on = spread >= Frames_ - 1 ? Frames_ - 1 : static_cast<uint32_t>(spread);
    const uint32_t frame = start + on;
    return frame >= Frames_ ? frame - Frames_ : frame;
  }

  uint32_t MaxAge_;
  Stops<4> Colors_;
  Stops<1> Sizes_;
  FlipbookGrid Flipbook_;
  std::vector<FrameCell> Cells_;  // every frame's cell; empty without a flipbook
  uint32_t Frames_ = 1;
  uint64_t FrameModuloFactor_ = 0;
  double Rate_ = 0;
  bool RandomStart_ = false;
  bool Spins_ = false;
  SpinRange Spin_;
};
