#pragma once
// The whole simulation state of an effect, copied for comparison: every
// record in pool order, the step backlog and the effect's generator state
// (EffectTimeline::GeneratorState).

#include <cstring>
#include <vector>

#include "sim/ParticleSystem.h"

struct EffectState {
  std::vector<Particle> Records;
  uint32_t PendingMilliseconds = 0;
  uint32_t RandomState = 0;

  static EffectState Of(const ParticleSystem& system, uint32_t generator) {
    EffectState state;
    for (size_t slot = 0; slot < system.PoolSize(); ++slot) state.Records.push_back(system.ParticleAt(slot));
    state.PendingMilliseconds = system.PendingMilliseconds();
    state.RandomState = generator;
    return state;
  }

  // Bit for bit (a -0 differs from a +0).
  bool operator==(const EffectState& other) const {
    if (Records.size() != other.Records.size() || PendingMilliseconds != other.PendingMilliseconds ||
        RandomState != other.RandomState) {
      return false;
    }
    for (size_t i = 0; i < Records.size(); ++i) {
      const Particle& a = Records[i];
      const Particle& b = other.Records[i];
      if (a.Age != b.Age || std::memcmp(&a.Position, &b.Position, sizeof(Vec3)) != 0 ||
          std::memcmp(&a.Previous, &b.Previous, sizeof(Vec3)) != 0 ||
          std::memcmp(&a.Direction, &b.Direction, sizeof(Vec3)) != 0) {
        return false;
      }
    }
    return true;
  }
};
