/*
 * Steps a run in two stages: a wide path, if chosen, steps whole groups and moves run.Begin past
 * them, then the scalar loop finishes the records up to run.End. Both stages share the one
 * RecordRun, so the wide stage must come first. With any other path the scalar loop steps the
 * whole run.
 */
#include "sim/RecordStepper.h"

#include "sim/FastForceSampler.h"
#include "sim/ParticleStep.h"

// constinit has the compiler build the table, so it is ready before any static initialiser runs.
constinit const DrawJumpTable kDrawJumps;

uint32_t StepRecordRun(RecordRun& run, const StepContext& c, const FastForceSampler& sampler, StepPath path) {
  uint32_t living = 0;
  if (path == StepPath::Avx512) living = StepRecordGroupsAvx512(run, c, sampler.Terms());
  else if (path == StepPath::Avx2) living = StepRecordGroupsAvx2(run, c, sampler.Terms());
  Particle* const records = run.Records;
  uint32_t continuing = 0;
  auto count = [&](bool lives, const Particle& p) {
    if (!lives) return;
    ++living;
    continuing += c.SurvivesAgeing(p.Age);
  };
  if (run.Seeds) {
    // Only the records that sample have a seed.
    for (size_t m = run.Begin; m < run.End; ++m) {
      count(StepParticle(records[m], c,
                         [&] {
                           uint32_t state = SeededState(run.Seeds[m], run.Bases);
                           return sampler.Sample(state);
                         }),
            records[m]);
    }
  } else {
    // Read after the wide path has run, so that these draws follow on from its own.
    uint32_t state = run.State;
    for (size_t m = run.Begin; m < run.End; ++m) {
      count(StepParticle(records[m], c, [&sampler, &state] { return sampler.Sample(state); }), records[m]);
    }
    run.State = state;
  }
  // Added, not assigned, to keep what run.Continuing already holds.
  run.Continuing += continuing;
  return living;
}
