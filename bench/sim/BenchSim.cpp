// Update(50) on effects whose particles all stay alive in a large box, with
// and without both attractors, under Local orientation, with and without
// depth sorting: the simulation next to the plain baseline.
//
//   bench_sim --benchmark_repetitions=3 --benchmark_out=sim.json --benchmark_out_format=json
//   bench/sim/summarize.py sim.json
//
// BM_Baseline and BM_Optimised run each implementation on its own (wall
// clock per call; CPU time of the whole process, both threads included).
// BM_SideBySide alternates their calls, so both meet the same load on a busy
// machine. Counters: ns_per_step is the time per particle-step (printed with
// an SI prefix, e.g. 25.1ns), bytes_per_slot the memory the effect allocated
// (records, pool order, scratch, allocator overhead) divided by the slots.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>

#include "bench/sim/BaselineParticleSystem.h"
#include "bench/sim/BenchEffect.h"
#include "sim/ParticleSystem.h"

namespace {

// Bytes the program holds from the allocator (heap and mapped blocks).
size_t AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

template <typename System>
void Run(benchmark::State& state, System& system, uint32_t slots, size_t allocatedBefore) {
  system.Update(50);  // from here on every call runs two 25 ms steps
  const size_t allocated = AllocatedBytes();
  int64_t steps = 0;
  for (auto _ : state) steps += system.Update(50);
  const double particleSteps = static_cast<double>(steps) * slots;
  state.counters["ns_per_step"] =
      benchmark::Counter(particleSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_slot"] = static_cast<double>(allocated - allocatedBefore) / slots;
}

void BM_Optimised(benchmark::State& state) {
  const auto slots = static_cast<uint32_t>(state.range(0));
  const size_t before = AllocatedBytes();
  auto system = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*system, slots, state.range(1), state.range(2));
  if (!system->Restart()) state.SkipWithError("pool not allocated");
  Run(state, *system, slots, before);
}

void BM_Baseline(benchmark::State& state) {
  const auto slots = static_cast<uint32_t>(state.range(0));
  const size_t before = AllocatedBytes();
  auto parameters = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*parameters, slots, state.range(1), state.range(2));
  BaselineParticleSystem system(*parameters);
  system.Restart();
  Run(state, system, slots, before);
}

// Both implementations on the same effect, their calls alternating, so that
// both meet the same load on a busy machine. Counters: the milliseconds per
// call of each and the speed-up (baseline time over optimised time).
void BM_SideBySide(benchmark::State& state) {
  const auto slots = static_cast<uint32_t>(state.range(0));
  auto parameters = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*parameters, slots, state.range(1), state.range(2));
  auto optimised = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*optimised, slots, state.range(1), state.range(2));
  BaselineParticleSystem baseline(*parameters);
  baseline.Restart();
  if (!optimised->Restart()) state.SkipWithError("pool not allocated");
  baseline.Update(50);
  optimised->Update(50);
  using Clock = std::chrono::steady_clock;
  Clock::duration baseTime{}, optTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    baseline.Update(50);
    const auto t1 = Clock::now();
    optimised->Update(50);
    const auto t2 = Clock::now();
    baseTime += t1 - t0;
    optTime += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double calls = static_cast<double>(state.iterations());
  const double baseMs = std::chrono::duration<double, std::milli>(baseTime).count() / calls;
  const double optMs = std::chrono::duration<double, std::milli>(optTime).count() / calls;
  state.counters["baseline_ms"] = baseMs;
  state.counters["optimised_ms"] = optMs;
  state.counters["speedup"] = baseMs / optMs;
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"slots", "attractors", "sorted"});
  for (int64_t slots : {10000, 100000, 1000000}) {
    for (int64_t attractors : {0, 1}) {
      for (int64_t sorted : {0, 1}) b->Args({slots, attractors, sorted});
    }
  }
  b->Unit(benchmark::kMillisecond);
}

// CPU time counts both threads of the optimised system.
void Arguments(benchmark::internal::Benchmark* b) {
  Cases(b);
  b->UseRealTime()->MeasureProcessCPUTime();
}

}  // namespace

BENCHMARK(BM_Baseline)->Apply(Arguments);
BENCHMARK(BM_Optimised)->Apply(Arguments);
BENCHMARK(BM_SideBySide)->Apply(Cases)->UseManualTime()->MinTime(2.0);

BENCHMARK_MAIN();
