/*
 * Sets slot counts, birth spread and box size; 10 either way spans the 20.
 */
#include "sim/NewDocumentEffect.h"

#include "sim/ParticleSystem.h"

void ApplyNewDocumentEffect(ParticleSystem& system) {
  system.NumParticles = 300;
  system.NumInitialParticles = 30;
  system.SetGenerationVariation(Vec3(10, 10, 10));
  system.UseGenerationVariation = true;
  system.SetSize(Vec3(20, 20, 20));
}
