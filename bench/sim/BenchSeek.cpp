// Seeks through the EffectTimeline of a 100,000-slot effect with both
// attractors on, every particle alive, unsorted and depth-sorted (see
// BenchEffect.h): the first seek to t = 60 s, a seek to a moment already
// visited, one step back, and the memory a checkpoint takes.
//
//   bench_seek --benchmark_repetitions=3
//
// Times are wall clock per call (manual time around the call alone, the
// set-up excluded); cpu_s is the process's CPU time per call, both threads
// included. ns_per_step is the first seek's time per particle-step (a 50 ms
// period runs two 25 ms steps).

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>

#include "bench/sim/BenchEffect.h"
#include "sim/EffectTimeline.h"
#include "sim/ParticleSystem.h"

namespace {

constexpr uint32_t kSlots = 100000;
constexpr uint64_t kMinute = 60 * 1000 / EffectTimeline::kPeriodMilliseconds;

struct Seeker {
  ParticleSystem system;
  EffectTimeline timeline{system};
  Seeker(bool sorted) {
    ConfigureBenchEffect(system, kSlots, true, sorted);
    timeline.Restart();
  }
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times one call as the iteration's manual time and adds its CPU time.
template <typename Call>
void TimeCall(benchmark::State& state, double& cpuSeconds, Call&& call) {
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  call();
  const auto t1 = std::chrono::steady_clock::now();
  cpuSeconds += ProcessCpuSeconds() - cpu0;
  state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
}

void BM_FirstSeek(benchmark::State& state) {
  const bool sorted = state.range(0) != 0;
  double cpu = 0, wall = 0;
  size_t checkpointBytes = 0, checkpoints = 0;
  for (auto _ : state) {
    auto seeker = std::make_unique<Seeker>(sorted);
    const auto t0 = std::chrono::steady_clock::now();
    TimeCall(state, cpu, [&] { seeker->timeline.Seek(kMinute); });
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    checkpoints = seeker->timeline.CheckpointCount();
    checkpointBytes = seeker->timeline.CheckpointBytes() / checkpoints;
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["cpu_s"] = cpu / calls;
  state.counters["ns_per_step"] = wall / calls / (static_cast<double>(kMinute) * 2 * kSlots) * 1e9;
  state.counters["checkpoint_bytes"] = static_cast<double>(checkpointBytes);
  state.counters["checkpoints_kept"] = static_cast<double>(checkpoints);
}

// Alternates between two visited moments that each lie K - 1 periods after
// their checkpoint, the most a seek to a visited moment simulates.
void BM_SeekVisited(benchmark::State& state) {
  Seeker seeker(state.range(0) != 0);
  seeker.timeline.Seek(kMinute);
  const auto times = seeker.timeline.CheckpointTimes();
  const uint64_t k = seeker.timeline.CheckpointInterval();
  const uint64_t targets[2] = {times[times.size() / 2] + k - 1, times[times.size() - 2] + k - 1};
  double cpu = 0;
  size_t next = 0;
  for (auto _ : state) {
    TimeCall(state, cpu, [&] { seeker.timeline.Seek(targets[next]); });
    next ^= 1;
  }
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}

// One period back from t = 60 s: the checkpoint K periods earlier is put
// back and K - 1 periods simulated.
void BM_StepBack(benchmark::State& state) {
  Seeker seeker(state.range(0) != 0);
  seeker.timeline.Seek(kMinute);
  double cpu = 0;
  for (auto _ : state) {
    TimeCall(state, cpu, [&] { seeker.timeline.StepBack(); });
    seeker.timeline.Seek(kMinute);
  }
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}

void Sorted(benchmark::internal::Benchmark* b) {
  b->ArgName("sorted")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FirstSeek)->Apply(Sorted)->Iterations(1);
BENCHMARK(BM_SeekVisited)->Apply(Sorted);
BENCHMARK(BM_StepBack)->Apply(Sorted);

BENCHMARK_MAIN();
