/*
 * Moves a pool of particles in fixed time steps, with Age 0 marking a free slot. Restart must come
 * before Update and again after NumParticles grows, as the steps index the pool by that number.
 * Update ages and moves the particles, refills free slots and then sorts if asked; sorting
 * reorders the pointers, so a slot number does not name the same particle afterwards.
 */
#include "bench/sim/BaselineParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "sim/Random.h"

void BaselineParticleSystem::Restart() {
  FreeParticles();
  const uint32_t count = P.NumParticles;
  Pool.resize(count);
  for (uint32_t i = 0; i < count; ++i) Pool[i] = new Particle();
  // Which fresh record lands in which slot shows only in the sort's address
  // tie-break. Give the slots ascending addresses, as one block of records
  // has, whatever order the heap handed them out in.
  std::sort(Pool.begin(), Pool.end());
  for (uint32_t i = 0; i < count && i < P.NumInitialParticles; ++i) EmitParticle(i);
  Pending = 0;
}

void BaselineParticleSystem::FreeParticles() {
  for (Particle* p : Pool) delete p;
  Pool.clear();
}

int32_t BaselineParticleSystem::Update(uint32_t elapsed) {
  if (elapsed == 0) return 0;
  Pending += elapsed;
  int32_t steps = 0;
  uint32_t living = 0;
  bool allAlive = true;
  // A remainder of exactly one step waits: with a step of 50 and 100 pending, one step runs and 50
  // stays.
  while (Pending > P.UpdateStep()) {
    if (steps >= P.MaxStepsPerUpdate) break;
    living = 0;
    for (uint32_t i = 0; i < P.NumParticles; ++i) {
      if (UpdateParticle(i)) living += 1;
      else allAlive = false;
    }
    Pending -= P.UpdateStep();
    steps += 1;
  }
  // At the step limit the backlog is dropped, down to one step at most. A zero step could never
  // reduce it, so it is cleared outright.
  if (steps >= P.MaxStepsPerUpdate) {
    if (P.UpdateStep() == 0) Pending = 0;
    while (Pending > P.UpdateStep()) Pending -= P.UpdateStep();
  }
  // living counts the last step alone, while allAlive turns false if any step met a free slot.
  if (steps >= P.MaxStepsPerUpdate || !allAlive) RespawnParticles(living);
  if (P.DepthSorted) SortByDepth();
  return steps;
}

bool BaselineParticleSystem::UpdateParticle(uint32_t slot) {
  Particle& p = *Pool[slot];
  if (p.Age == 0) return false;
  p.Age += P.UpdateStep();
  if (P.MaxAge != 0 && p.Age > P.MaxAge) {
    p.Age = 0;
    return false;
  }
  Vec3 f = P.GetUpdateForceGroup().SampleStep(P.UpdateVariation);
  const Vec3 x = p.Position;
  if (P.UseAttractor) {
    Vec3 d = P.GetAttractor() - x;
    d.Normalize();
    f = f + d * P.AttractorStepStrength();
  }
  if (P.UseLineAttractor) {
    // t measures along the line, so c is the point nearest to x only if the direction has unit
    // length.
    const double t = Dot(x - P.GetLineAttractorStart(), P.LineAttractorDirection());
    const Vec3 c = P.GetLineAttractorStart() + P.LineAttractorDirection() * t;
    Vec3 d = c - x;
    d.Normalize();
    f = f + d * P.LineAttractorStepStrength();
  }
  const Vec3 q = p.Previous;
  p.Previous = x;
  // Speed is not stored but implied by the last two positions: x = 5, q = 3 and f = 1 give 8.
  p.Position = (x * 2.0 - q) + f;
  const Vec3 h = P.HalfSize();
  // A not-a-number coordinate passes every bound comparison below, so it needs its own test.
  const bool finite = std::isfinite(p.Position.x) && std::isfinite(p.Position.y) && std::isfinite(p.Position.z);
  if (p.Position.x > h.x || p.Position.x < -h.x || p.Position.y > h.y || p.Position.y < -h.y ||
      p.Position.z > h.z || p.Position.z < -h.z || !finite) {
    p.Age = 0;
    return false;
  }
  if (P.OrientationType == OrientationType::Local) {
    p.Direction = p.Previous - p.Position;
    if (p.Direction.Normalize() <= 0.0001) p.Direction = P.GetOrientationManualDirection();
  }
  return true;
}

void BaselineParticleSystem::EmitParticle(uint32_t slot) {
  Particle& p = *Pool[slot];
  if (P.UseGenerationVariation) {
    p.Position.x = P.GenerationBoxMin().x + P.GenerationBoxExtent().x * RandomFraction();
    p.Position.y = P.GenerationBoxMin().y + P.GenerationBoxExtent().y * RandomFraction();
    p.Position.z = P.GenerationBoxMin().z + P.GenerationBoxExtent().z * RandomFraction();
  } else {
    p.Position = P.GetGenerationOrigin();
  }
  p.Age = 1;
  const Vec3 v = P.GetInitialForceGroup().SampleStep(P.InitialVariation);
  // The gap between Previous and Position carries the initial velocity into the first update.
  p.Previous = p.Position;
  p.Position = p.Position + v;
  if (P.OrientationType == OrientationType::Local) {
    p.Direction = p.Previous - p.Position;
    if (p.Direction.Normalize() <= 0.0001) p.Direction = P.GetOrientationManualDirection();
  }
}

void BaselineParticleSystem::RespawnParticles(uint32_t living) {
  // living must not exceed NumParticles, or this unsigned subtraction wraps round.
  const uint32_t freeSlots = P.NumParticles - living;
  if (freeSlots < P.MinNewParticles) return;
  uint32_t born = 0;
  for (size_t i = 0; i < Pool.size() && born < P.MaxNewParticles; ++i) {
    if (Pool[i]->Age == 0) {
      EmitParticle(static_cast<uint32_t>(i));
      born += 1;
    }
  }
}

void BaselineParticleSystem::SortByDepth() {
  const Vec3 axis = P.BillboardNormal;
  std::sort(Pool.begin(), Pool.end(), [&axis](const Particle* a, const Particle* b) {
    const bool aliveA = a->Age != 0, aliveB = b->Age != 0;
    // Living particles come first, in ascending depth along the axis.
    if (aliveA != aliveB) return aliveA;
    if (!aliveA) return a < b;
    const double ka = Dot(a->Position, axis), kb = Dot(b->Position, axis);
    // Not-a-number depths go after every number, so the order stays strict
    // and weak; equal depths (-0 and +0 too) go by address.
    const bool nanA = ka != ka, nanB = kb != kb;
    if (nanA != nanB) return nanB;
    if (!nanA && ka != kb) return ka < kb;
    return a < b;
  });
}
