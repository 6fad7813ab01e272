#pragma once
// One fixed step of a run of records in memory order, for large pools. Each
// particle that survives its ageing draws its two update-force numbers from a
// known place of the random sequence: either the records draw one after the
// other from a running state (the pool order is the record order), or each
// record's draws start at its own seed, which a walk through the pool order
// has computed (see ParticleSystem::PlanDraws).

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "sim/Particle.h"
#include "sim/Random.h"
#include "sim/StepPath.h"

struct StepContext;
struct SampleTerms;
class FastForceSampler;

// A record's draws start where its piece's start state goes in 2 x Index
// draws (it is the Index-th of the piece's records to sample, from 0): Index
// in the low kDrawIndexBits bits, the piece above them. Four bytes, not the
// jump itself: the sort writes every record's seed at a random place, and
// seeds this small stay within a core's own cache for large pools.
using DrawSeed = uint32_t;
inline constexpr size_t kMaxDrawPieces = 16;  // pieces are below it
inline constexpr int kDrawIndexBits = 28;
inline constexpr uint32_t kDrawIndexMask = (uint32_t(1) << kDrawIndexBits) - 1;
// Larger pools draw unseeded: a piece's count of sampling records fits an index.
inline constexpr size_t kMaxSeededRecords = kDrawIndexMask;
constexpr DrawSeed MakeDrawSeed(uint32_t index, uint32_t piece) { return index | piece << kDrawIndexBits; }

// The generator's state after 2 x n draws from s: Mul * s + Add.
struct DrawJump {
  uint32_t Mul, Add;
};
// The jumps of a seed's Index, in three digits of 10 bits: Low[d] jumps
// n = d, Middle[d] n = d << 10, High[d] n = d << 20. The jumps commute.
struct DrawJumpTable {
  static constexpr int kDigitBits = 10;
  static constexpr uint32_t kDigitMask = (uint32_t(1) << kDigitBits) - 1;
  DrawJump Low[1 << kDigitBits], Middle[1 << kDigitBits], High[1 << (kDrawIndexBits - 2 * kDigitBits)];
  constexpr DrawJumpTable() : Low(), Middle(), High() {
    const uint32_t a = vornidax_random::kMultiplier, c = vornidax_random::kIncrement;
    DrawJump unit = {a * a, c * a + c};  // two draws
    for (DrawJump* digits : {Low, Middle, High}) {
      const size_t count = digits == High ? std::size(High) : std::size(Low);
      digits[0] = {1, 0};
      for (size_t d = 1; d < count; ++d) {
        digits[d] = {digits[d - 1].Mul * unit.Mul, digits[d - 1].Add * unit.Mul + unit.Add};
      }
      // The next digit's unit: this digit's unit taken 1 << kDigitBits times.
      for (int k = 0; k < kDigitBits; ++k) unit = {unit.Mul * unit.Mul, unit.Add * unit.Mul + unit.Add};
    }
  }
};
// One table for the whole program (RecordStepper.cpp): the wide units may
// share no definition with the others.
extern const DrawJumpTable kDrawJumps;

// The jump over 2 x n draws, for n up to kDrawIndexMask.
inline DrawJump DrawJumpOf(uint32_t n) {
  const DrawJump& low = kDrawJumps.Low[n & DrawJumpTable::kDigitMask];
  const DrawJump& middle = kDrawJumps.Middle[n >> DrawJumpTable::kDigitBits & DrawJumpTable::kDigitMask];
  const DrawJump& high = kDrawJumps.High[n >> 2 * DrawJumpTable::kDigitBits];
  const DrawJump lowThenMiddle = {low.Mul * middle.Mul, low.Add * middle.Mul + middle.Add};
  return {lowThenMiddle.Mul * high.Mul, lowThenMiddle.Add * high.Mul + high.Add};
}

// Where the draws of a record with `seed` start, with each piece's start state in `bases`.
inline uint32_t SeededState(DrawSeed seed, const uint32_t* bases) {
  const DrawJump jump = DrawJumpOf(seed & kDrawIndexMask);
  return jump.Mul * bases[seed >> kDrawIndexBits] + jump.Add;
}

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
