#pragma once
// The simulation written the plain way, step by step as the algorithm reads:
// one heap record per slot, a pool of pointers, every step in pool order
// drawing from the program-wide generator, a comparison sort whose
// comparator computes the dot products. It takes its parameters from a
// ParticleSystem and keeps its own pool. Benchmarks measure the real
// ParticleSystem against it; tests use it as the reference for results.

#include <cstdint>
#include <vector>

#include "sim/Particle.h"
#include "sim/ParticleSystem.h"

class BaselineParticleSystem {
 public:
  // `parameters` must outlive this object; its pool is not used.
  explicit BaselineParticleSystem(const ParticleSystem& parameters) : P(parameters) {}
  ~BaselineParticleSystem() { FreeParticles(); }
  BaselineParticleSystem(const BaselineParticleSystem&) = delete;
  BaselineParticleSystem& operator=(const BaselineParticleSystem&) = delete;

  void Restart();
  void FreeParticles();
  int32_t Update(uint32_t elapsed);
  bool UpdateParticle(uint32_t slot);
  void EmitParticle(uint32_t slot);
  void RespawnParticles(uint32_t living);
  void SortByDepth();

  size_t PoolSize() const { return Pool.size(); }
  const Particle& ParticleAt(size_t slot) const { return *Pool[slot]; }
  uint32_t PendingMilliseconds() const { return Pending; }

 private:
  const ParticleSystem& P;
  std::vector<Particle*> Pool;
  uint32_t Pending = 0;
};
