/*
 * Samples a force's step displacement, tilted about a randomly turned perpendicular axis.
 */
#include "sim/VariedForce.h"

#include "sim/Random.h"

Vec3 VariedForce::SampleStep(double variation) const {
  if (!Active) return Vec3();
  Vec3 r = PerStep;
  if (!(variation > 0)) return r;
  const double azimuth = RandomFraction() * Pi;
  const double f = RandomFraction();
  Vec3 axis = Perpendicular;
  axis.RotateAroundUnitAxis(azimuth, Direction);
  // With f = 0.25 and variation 0.2 the tilt is -0.1.
  const double tilt = 2.0 * f * variation - variation;
  r.RotateAroundUnitAxis(tilt, axis);
  return r;
}
