/*
 * Moves the eye by working on the vector from target to eye and adding the target back, so both
 * operations leave the target in place.
 */
#include "render/Camera3D.h"

void Camera3D::Zoom(double direction) {
  Vec3 v = Eye - Target;
  if (direction > 0) {
    // Steps multiply the distance: 10 becomes 11, and a step back in gives 9.9, not 10.
    v = v * 1.1;
  } else if (direction < 0 && v.Length() > 0.05) {
    v = v * 0.9;
  }
  Eye = Target + v;
}

void Camera3D::Orbit(double verticalDegrees, double horizontalDegrees) {
  Vec3 v = Eye - Target;
  // Both axes are taken before anything turns, and Up gets the same two rotations as `v`, which
  // keeps the angle between them.
  const Vec3 side = Up.Cross(v);
  const Vec3 turn = v.Cross(side);
  const double a1 = verticalDegrees * DegreesToRadians;
  const double a2 = horizontalDegrees * DegreesToRadians;
  v.RotateAroundAxis(a1, side);
  v.RotateAroundAxis(a2, turn);
  Up.RotateAroundAxis(a1, side);
  Up.RotateAroundAxis(a2, turn);
  Eye = Target + v;
}
