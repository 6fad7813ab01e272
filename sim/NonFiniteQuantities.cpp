/*
 * Pairs each parameter with the quantity derived from it and collects the names where finite input
 * gave an infinite or NaN result. The whole table is computed first and then filtered from top to
 * bottom, so its row order is the order of the names returned.
 */
#include "sim/NonFiniteQuantities.h"

#include <cmath>

#include "sim/ParticleSystem.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

}  // namespace

std::vector<std::string> NonFiniteDerivedQuantities(const ParticleSystem& s) {
  struct Check {
    const char* name;
    bool inputFinite;
    bool derivedFinite;
  };
  // Key order of the effect file.
  const Check checks[] = {
      {"ParticleEndSize", Finite(s.ParticleStartSize) && Finite(s.ParticleEndSize),
       Finite(s.ParticleEndSize - s.ParticleStartSize)},
      {"InitialForce", Finite(s.GetInitialForce()), Finite(s.GetInitialForceGroup().PerStep)},
      {"UpdateForce", Finite(s.GetUpdateForce()), Finite(s.GetUpdateForceGroup().PerStep)},
      {"AttractorStrength", Finite(s.AttractorStrength()), Finite(s.AttractorStepStrength())},
      {"LineAttractorLocation", Finite(s.GetLineAttractorStart()) && Finite(s.GetLineAttractorEnd()),
       Finite(s.LineAttractorDirection())},
      {"LineAttractorStrength", Finite(s.LineAttractorStrength()), Finite(s.LineAttractorStepStrength())},
  };
  std::vector<std::string> names;
  for (const Check& c : checks) {
    // For example, start and end sizes of opposite sign near the largest finite value are both
    // finite, yet their difference overflows.
    if (c.inputFinite && !c.derivedFinite) names.emplace_back(c.name);
  }
  return names;
}
