#pragma once
// The effect the simulation benchmarks run: every slot emitted by Restart
// into a box so large that no particle leaves it and no age limit, Local
// orientation, the default update force with its variation, and optionally
// both attractors and depth sorting.

#include <cstdint>

#include "sim/ParticleSystem.h"

inline void ConfigureBenchEffect(ParticleSystem& s, uint32_t slots, bool attractors, bool sorted) {
  s.ResetToDefaults();
  s.NumParticles = slots;
  s.NumInitialParticles = slots;
  s.SetSize(Vec3(1e8, 1e8, 1e8));
  s.UseGenerationVariation = true;
  s.SetGenerationVariation(Vec3(100, 100, 100));
  s.SetInitialForce(Vec3(3, 1, 20));
  s.InitialVariation = 0.5;
  s.OrientationType = OrientationType::Local;
  s.UseAttractor = attractors;
  s.Attractor = Vec3(10, 0, 0);
  s.SetAttractorStrength(5);
  s.UseLineAttractor = attractors;
  s.SetLineAttractor(Vec3(0, 0, 0), Vec3(0, 1, 1));
  s.SetLineAttractorStrength(4);
  s.DepthSorted = sorted;
  s.SetViewOrientation(Vec3(-40, -10, -5), Vec3(0, 0, 1));
}
