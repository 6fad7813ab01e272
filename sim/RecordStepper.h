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
#include "sim/StepPath.h"

struct StepContext;
struct SampleTerms;
class FastForceSampler;

// A record's draws start at state Mul * bases[Piece] + Add.
inline constexpr size_t kMaxDrawPieces = 16;  // Piece is below it
struct DrawSeed {
  uint32_t Mul, Add, Piece;
};

struct RecordRun {
  Particle* Records = nullptr;  // the whole block; the run is [Begin, End)
  size_t Begin = 0, End = 0;
  const DrawSeed* Seeds = nullptr;  // per record, or null to draw in record order
  const uint32_t* Bases = nullptr;  // with Seeds: where each piece's draws start (kMaxDrawPieces or more)
  uint32_t State = 0;               // without Seeds: the running state, in and out
  // Fetch records ahead of the step: worth it for pools larger than a
  // core's own cache, where the processor's prefetching falls behind.
  bool FetchAhead = false;
  // Out: how many of the living survive the next step's ageing (with the
  // same UpdateStep and MaxAge), that is, will sample again.
  uint32_t Continuing = 0;
};

// Steps every record of the run on `path` (which must be available); returns
// how many hold a living particle afterwards. Every path gives the same
// records and the same draws.
uint32_t StepRecordRun(RecordRun& run, const StepContext& context, const FastForceSampler& sampler, StepPath path);

// The wide paths (LaneStep.h): step whole groups of 4 (AVX2) or 8 (AVX-512)
// records from run.Begin and leave run.Begin at the first record not
// stepped, for the scalar loop to finish. Only for processors that have the
// instructions.
uint32_t StepRecordGroupsAvx2(RecordRun& run, const StepContext& context, const SampleTerms& terms);
uint32_t StepRecordGroupsAvx512(RecordRun& run, const StepContext& context, const SampleTerms& terms);
