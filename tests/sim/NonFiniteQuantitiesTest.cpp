/*
 * Sets parameters on a fresh system and checks which ones are reported because a value derived
 * from them overflows, although they are finite themselves. A parameter that is already infinite
 * is not reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/NonFiniteQuantities.h"
#include "sim/ParticleSystem.h"

TEST(NonFiniteDerivedQuantities, NamesTheParametersThatOverflow) {
  struct Case {
    const char* what;
    std::function<void(ParticleSystem&)> set;
    std::vector<std::string> expected;
  } cases[] = {
      {"defaults", [](ParticleSystem&) {}, {}},
      {"large but finite", [](ParticleSystem& s) { s.SetAttractorStrength(1e300); }, {}},
      {"attractor over a long step",
       [](ParticleSystem& s) {
         // 10000 ms squared is 100 s^2, and 1e308 * 100 exceeds the largest double, about 1.8e308.
         s.SetAttractorStrength(1e308);
         s.SetUpdateStep(10000);
       },
       {"AttractorStrength"}},
      {"the step set first",
       [](ParticleSystem& s) {
         // The step squared is 1.6e7 s^2, enough to overflow both. The names come in the report's
         // own order, not in the order of setting.
         s.SetUpdateStep(4000000);
         s.SetLineAttractorStrength(-1e302);
         s.SetUpdateForce(Vec3(0, 1e303, 0));
       },
       {"UpdateForce", "LineAttractorStrength"}},
      {"initial force", [](ParticleSystem& s) {
         // Scaled by the step only once: 1e306 * 1000.
         s.SetUpdateStep(1000000);
         s.SetInitialForce(Vec3(0, 0, 1e306));
       },
       {"InitialForce"}},
      {"size change",
       [](ParticleSystem& s) {
         // The difference, 2e308, overflows and is reported under the end size.
         s.ParticleStartSize = -1e308;
         s.ParticleEndSize = 1e308;
       },
       {"ParticleEndSize"}},
      {"line attractor end points", [](ParticleSystem& s) { s.SetLineAttractor(Vec3(-1e308, 0, 0), Vec3(1e308, 0, 0)); },
       {"LineAttractorLocation"}},
      {"a value that is not finite itself", [](ParticleSystem& s) { s.SetAttractorStrength(INFINITY); }, {}},
  };
  for (const Case& c : cases) {
    ParticleSystem s;
    c.set(s);
    EXPECT_EQ(NonFiniteDerivedQuantities(s), c.expected) << c.what;
  }
}
