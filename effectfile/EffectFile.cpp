#include "effectfile/EffectFile.h"

#include "sim/ParticleSystem.h"

// Placeholder until the effect file reader and writer land.
bool LoadEffectFile(ParticleSystem& system, const std::string&) {
  system.ResetToDefaults();
  return false;
}
bool SaveEffectFile(const ParticleSystem&, const std::string&) { return false; }
