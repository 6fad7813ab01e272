#pragma once
// One fixed step of a run of records in memory order, for large pools. Each
// particle that survives its ageing draws its two update-force numbers from a
// known place of the random sequence: either the records draw one after the
// other from a running state (the pool order is the record order), or each
// record's draws start at its own seed, which a walk through the pool order
// has computed (see ParticleSystem::PlanDraws).

#include <cstddef>
#include <cstdint>

#include "sim/Particle.h"

struct StepContext;
class FastForceSampler;

// A record's draws start at state Mul * bases[Piece] + Add.
struct DrawSeed {
  uint32_t Mul, Add, Piece;
};

struct RecordRun {
  Particle* Records = nullptr;  // the whole block; the run is [Begin, End)
  size_t Begin = 0, End = 0;
  const DrawSeed* Seeds = nullptr;  // per record, or null to draw in record order
  const uint32_t* Bases = nullptr;  // with Seeds: where each piece's draws start
  uint32_t State = 0;               // without Seeds: the running state, in and out
};

// Steps every record of the run; returns how many hold a living particle
// afterwards.
uint32_t StepRecordRun(RecordRun& run, const StepContext& context, const FastForceSampler& sampler);
