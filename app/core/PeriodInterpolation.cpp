#include "app/core/PeriodInterpolation.h"

#include <algorithm>
#include <functional>

#include "sim/ParticleSystem.h"

namespace {
// The lowest record address of the pool; the records of a pool are one block.
const Particle* LowestRecord(const ParticleSystem& system) {
  const Particle* lowest = nullptr;
  for (size_t slot = 0; slot < system.PoolSize(); ++slot) {
    const Particle* record = &system.ParticleAt(slot);
    if (!lowest || std::less<const Particle*>()(record, lowest)) lowest = record;
  }
  return lowest;
}
}  // namespace

void PeriodInterpolation::Capture(const ParticleSystem& system, uint64_t serial, uint64_t time) {
  m_base = LowestRecord(system);
  m_records.assign(system.PoolSize(), Kept{});
  for (size_t slot = 0; slot < system.PoolSize(); ++slot) {
    const Particle& particle = system.ParticleAt(slot);
    m_records[static_cast<size_t>(&particle - m_base)] = Kept{particle.Position, particle.Age};
  }
  m_serial = serial;
  m_time = time;
  m_valid = true;
}

void PeriodInterpolation::Clear() {
  m_valid = false;
  m_records.clear();
  m_base = nullptr;
}

PeriodInterpolation::Frame::Frame(const PeriodInterpolation& kept, ParticleSystem& system,
                                  double fraction)
    : m_system(system) {
  if (!kept.m_valid || system.PoolSize() != kept.m_records.size() || system.PoolSize() == 0) return;
  if (LowestRecord(system) != kept.m_base) return;
  fraction = std::clamp(fraction, 0.0, 1.0);
  for (size_t slot = 0; slot < system.PoolSize(); ++slot) {
    Particle& particle = system.ParticleAt(slot);
    const Kept& before = kept.m_records[static_cast<size_t>(&particle - kept.m_base)];
    // A slot that was free, or whose particle died and was born again
    // (younger now), has no earlier position to come from.
    if (before.Age == 0 || particle.Age <= before.Age) continue;
    m_moved.emplace_back(static_cast<uint32_t>(slot), particle.Position);
    particle.Position = before.Position + (particle.Position - before.Position) * fraction;
  }
}

PeriodInterpolation::Frame::~Frame() {
  for (const auto& [slot, position] : m_moved) m_system.ParticleAt(slot).Position = position;
}
