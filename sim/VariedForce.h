#pragma once
#include "sim/Vector3D.h"

// A force (or velocity) with the quantities its sampling needs. PerStep and
// the unit vectors are kept by the owning ParticleSystem's setters; the
// variation angle is the system's InitialVariation or UpdateVariation field.
struct VariedForce {
  Vec3 Force;          // as set: units/s (initial) or units/s^2 (update)
  Vec3 PerStep;        // displacement contributed in one step
  Vec3 Direction;      // Force normalised; zero for a zero force
  Vec3 Perpendicular;  // PerpendicularTo(Force): reference axis for tilting
  bool Active = false;   // Force is not zero

  // PerStep tilted by a random angle of at most `variation` radians. Draws two
  // random numbers when Active and variation > 0, none otherwise.
  Vec3 SampleStep(double variation) const;
};
