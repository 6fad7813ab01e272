#include "sim/RecordStepper.h"

#include "sim/FastForceSampler.h"
#include "sim/ParticleStep.h"

uint32_t StepRecordRun(RecordRun& run, const StepContext& c, const FastForceSampler& sampler, StepPath path) {
  uint32_t living = 0;
  if (path == StepPath::Avx512) living = StepRecordGroupsAvx512(run, c, sampler.Terms());
  else if (path == StepPath::Avx2) living = StepRecordGroupsAvx2(run, c, sampler.Terms());
  Particle* const records = run.Records;
  if (run.Seeds) {
    for (size_t m = run.Begin; m < run.End; ++m) {
      const DrawSeed& s = run.Seeds[m];
      uint32_t state = s.Mul * run.Bases[s.Piece] + s.Add;
      living += StepParticle(records[m], c, [&sampler, &state] { return sampler.Sample(state); });
    }
  } else {
    uint32_t state = run.State;
    for (size_t m = run.Begin; m < run.End; ++m) {
      living += StepParticle(records[m], c, [&sampler, &state] { return sampler.Sample(state); });
    }
    run.State = state;
  }
  return living;
}
