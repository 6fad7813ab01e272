#include "sim/FastForceSampler.h"

#include <bit>
#include <cmath>
#include <new>

namespace {

// Each entry holds exactly what std::cos and std::sin give for the angle that
// SampleStep computes from that draw.
void Fill(AngleTable& table, double (*angleOf)(int, double), double variation) {
  for (int k = 0; k < kRandomValues; ++k) {
    const double angle = angleOf(k, variation);
    table.Of[k].Cos = std::cos(angle);
    table.Of[k].Sin = std::sin(angle);
  }
}

double AzimuthOf(int draw, double) {
  const double fraction = draw / 32766.0;
  return fraction * Pi;
}

double TiltOf(int draw, double variation) {
  const double f = draw / 32766.0;
  return 2.0 * f * variation - variation;
}

// Shared by every system; built once. Null when it could not be allocated.
const AngleTable* AzimuthTable() {
  static const AngleTable* const table = [] {
    AngleTable* t = new (std::nothrow) AngleTable;
    if (t) Fill(*t, AzimuthOf, 0);
    return t;
  }();
  return table;
}

}  // namespace

bool FastForceSampler::Prepare(const VariedForce& force, double variation) {
  T.Active = force.Active;
  T.Draws = force.Active && variation > 0;
  T.PerStep = force.PerStep;
  if (!T.Draws) return true;

  // The first rotation of SampleStep: Perpendicular about Direction.
  const Vec3& k = force.Direction;
  const Vec3& v = force.Perpendicular;
  const double d = k.Dot(v);
  T.AxisAlong = k * d;
  T.AxisAcross = v - T.AxisAlong;
  T.AxisTurn = k.Cross(v);

  T.Azimuth = AzimuthTable();
  const uint64_t bits = std::bit_cast<uint64_t>(variation);
  if (!Tilt) {
    Tilt.reset(new (std::nothrow) AngleTable);
    TiltValid = false;
  }
  T.Tilt = Tilt.get();
  if (!T.Azimuth || !T.Tilt) return false;
  if (!TiltValid || bits != TiltVariationBits) {
    Fill(*Tilt, TiltOf, variation);
    TiltVariationBits = bits;
    TiltValid = true;
  }
  return true;
}
