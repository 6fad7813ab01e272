/*
 * Turns an effect's appearance into tables once, so that drawing does little work per particle.
 * The constructor copies what it needs, and later changes to the system do not reach an existing
 * object. Flipbook members keep their defaults unless a flipbook is in use.
 */
#include "render/ParticleLook.h"

#include <algorithm>

#include "sim/ParticleSystem.h"

void SinCosDegreesOfAnyAngle(double degrees, double& sine, double& cosine) {
  const double radians = std::fmod(degrees, 360.0) * (Pi / 180);
  sine = std::sin(radians);
  cosine = std::cos(radians);
}

template <size_t kValues, typename Stop, typename ValuesOf>
ParticleLooks::Stops<kValues> ParticleLooks::Prepare(const std::vector<Stop>& stops, ValuesOf valuesOf) {
  Stops<kValues> prepared;
  prepared.Count = std::min(stops.size(), Appearance::kMaxStops);
  for (size_t i = 0; i < prepared.Count; ++i) {
    prepared.F[i] = stops[i].F;
    valuesOf(stops[i], prepared.Values[i]);
    // Stops at 0.25 and 0.75 give a factor of 2. The last stop, or two at the same position, get 0
    // instead of a division by zero.
    const double span = i + 1 < prepared.Count ? stops[i + 1].F - stops[i].F : 0;
    prepared.ToNext[i] = span > 0 ? 1 / span : 0;
  }
  return prepared;
}

ParticleLooks::ParticleLooks(const ParticleSystem& system) : MaxAge_(system.MaxAge) {
  const Appearance& look = system.Appearance;
  Colors_ = Prepare<4>(look.ColorOverLife, [](const ColorStop& s, double* v) {
    v[0] = s.R * 255;
    v[1] = s.G * 255;
    v[2] = s.B * 255;
    v[3] = s.A * 255;
  });
  Sizes_ = Prepare<1>(look.SizeOverLife, [](const SizeStop& s, double* v) { v[0] = s.M; });
  if (look.UsesFlipbook()) {
    Flipbook_ = look.Flipbook;
    Frames_ = Flipbook_.Frames();
    // This is 2^64 / Frames_ rounded up, for FrameModulo; Frames_ must not be 0. With 16 frames it
    // is 2^60, and 35 gives 3. With one frame it wraps to 0, which still yields frame 0.
    FrameModuloFactor_ = UINT64_MAX / Frames_ + 1;
    Rate_ = Flipbook_.FramesPerSecond;
    RandomStart_ = look.FlipbookRandomStart;
    const auto width = static_cast<uint32_t>(system.Texture.Width);
    const auto height = static_cast<uint32_t>(system.Texture.Height);
    Cells_.resize(Frames_);
    for (uint32_t frame = 0; frame < Frames_; ++frame) Cells_[frame] = CellOf(Flipbook_, frame, width, height);
  }
  Spins_ = look.UsesSpin();
  Spin_ = look.Spin;
}
