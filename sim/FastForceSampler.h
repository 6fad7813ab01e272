#pragma once
// The update force's SampleStep without trigonometry in the step. A draw is
// one of 32768 integers, so the azimuth and the tilt take only 32768 values
// each: their cosines and sines come from tables built with the very
// expressions SampleStep evaluates, and the parts of the first rotation that
// do not depend on the angle are computed once. Results equal
// VariedForce::SampleStep bit for bit; the draws come from an explicit state.

#include <cstdint>
#include <memory>

#include "sim/Random.h"
#include "sim/VariedForce.h"
#include "sim/Vector3D.h"

inline constexpr int kRandomValues = 32768;

// Cosine and sine side by side: one cache line per draw.
struct AngleTable {
  struct Entry {
    double Cos, Sin;
  };
  Entry Of[kRandomValues];
};

// Everything Sample reads, as plain data: the wide steps (RecordStepperAvx2.cpp,
// RecordStepperAvx512.cpp) read it without calling into this class.
struct SampleTerms {
  bool Active = false;
  bool Draws = false;
  Vec3 PerStep;
  // Perpendicular turned about Direction by a is
  // (AxisAlong + AxisAcross * cos a) + AxisTurn * sin a.
  Vec3 AxisAlong, AxisAcross, AxisTurn;
  const AngleTable* Azimuth = nullptr;
  const AngleTable* Tilt = nullptr;
};

class FastForceSampler {
 public:
  // Brings the sampler up to date with `force` and `variation`. False when a
  // table cannot be allocated; Sample must not be used then.
  bool Prepare(const VariedForce& force, double variation);
  // Sample draws two numbers (otherwise none).
  bool Draws() const { return T.Draws; }
  const SampleTerms& Terms() const { return T; }

  [[gnu::always_inline]] Vec3 Sample(uint32_t& state) const {
    if (!T.Active) return Vec3();
    if (!T.Draws) return T.PerStep;
    const int azimuthDraw = RandomIntegerFrom(state);
    const int tiltDraw = RandomIntegerFrom(state);
    const AngleTable::Entry azimuth = T.Azimuth->Of[azimuthDraw];
    const AngleTable::Entry tilt = T.Tilt->Of[tiltDraw];
    const double ca = azimuth.Cos, sa = azimuth.Sin;
    const Vec3 axis = (T.AxisAlong + T.AxisAcross * ca) + T.AxisTurn * sa;
    const double ct = tilt.Cos, st = tilt.Sin;
    const double d = axis.Dot(T.PerStep);
    const Vec3 kd = axis * d;
    return (kd + (T.PerStep - kd) * ct) + axis.Cross(T.PerStep) * st;
  }

 private:
  SampleTerms T;
  std::unique_ptr<AngleTable> Tilt;
  uint64_t TiltVariationBits = 0;
  bool TiltValid = false;
};
