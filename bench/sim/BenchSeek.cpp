// Seeks through the EffectTimeline of a 100,000-slot effect with both
// attractors on, every particle alive, unsorted and depth-sorted (see
// BenchEffect.h): the first seek to t = 60 s, a seek to a moment already
// visited, one step back after a seek and after play, a period of play, and
// the memory a checkpoint takes; each on every code path of the step
// (StepPath.h) that this processor has. BM_StepPath runs Update(50) of the same effect,
// unsorted, at 10,000, 100,000 and 1,000,000 slots on each path.
//
//   bench_seek --benchmark_repetitions=3
//
// Times are wall clock per call (manual time around the call alone, the
// set-up excluded); cpu_ms is the process's CPU time per call, both threads
// included, best_ms the fastest call. ns_per_step and cpu_ns_per_step are
// the wall clock and the CPU time per particle-step (a 50 ms period runs two
// 25 ms steps); best_ns_per_step that of the fastest call. BM_DepthSort and
// BM_Checkpoint time the sort and a checkpoint's capture and restore alone.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/sim/BenchEffect.h"
#include "sim/EffectTimeline.h"
#include "sim/ParticleSystem.h"
#include "sim/StateCheckpoint.h"
#include "sim/StepPath.h"

namespace {

constexpr uint32_t kSlots = 100000;
constexpr uint64_t kMinute = 60 * 1000 / kPeriodMilliseconds;

struct Seeker {
  ParticleSystem system;
  EffectTimeline timeline{system};
  Seeker(bool sorted) {
    ConfigureBenchEffect(system, kSlots, true, sorted);
    timeline.Restart();
  }
};

// Forces the path of argument 0; false (and the benchmark skipped) when this
// processor does not have it.
bool TakePath(benchmark::State& state) {
  const auto path = static_cast<StepPath>(state.range(0));
  if (ForceStepPath(path)) return true;
  state.SkipWithError((std::string("this processor cannot run the ") + StepPathName(path) + " path").c_str());
  return false;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall clock and CPU time of the timed calls.
struct Timing {
  double Wall = 0, Cpu = 0, Fastest = 1e30;
  int64_t Calls = 0;

  // Times one call as the iteration's manual time.
  template <typename Call>
  void Time(benchmark::State& state, Call&& call) {
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    call();
    const auto t1 = std::chrono::steady_clock::now();
    Cpu += ProcessCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(t1 - t0).count();
    Wall += wall;
    Fastest = std::min(Fastest, wall);
    ++Calls;
    state.SetIterationTime(wall);
  }
  // cpu_ms per call, and best_ms: the fastest call, on a busy machine the
  // nearest to an idle one's time.
  void Report(benchmark::State& state) const {
    state.counters["cpu_ms"] = Cpu / static_cast<double>(Calls) * 1e3;
    state.counters["best_ms"] = Fastest * 1e3;
  }
};

void BM_FirstSeek(benchmark::State& state) {
  if (!TakePath(state)) return;
  const bool sorted = state.range(1) != 0;
  Timing timing;
  size_t checkpointBytes = 0, checkpoints = 0;
  for (auto _ : state) {
    auto seeker = std::make_unique<Seeker>(sorted);
    timing.Time(state, [&] { seeker->timeline.Seek(kMinute); });
    checkpoints = seeker->timeline.CheckpointCount();
    checkpointBytes = seeker->timeline.CheckpointBytes() / checkpoints;
  }
  timing.Report(state);
  const double particleSteps = static_cast<double>(timing.Calls) * static_cast<double>(kMinute) * 2 * kSlots;
  state.counters["ns_per_step"] = timing.Wall / particleSteps * 1e9;
  state.counters["cpu_ns_per_step"] = timing.Cpu / particleSteps * 1e9;
  state.counters["checkpoint_bytes"] = static_cast<double>(checkpointBytes);
  state.counters["checkpoints_kept"] = static_cast<double>(checkpoints);
}

// Alternates between two visited moments that each lie K - 1 periods after
// their checkpoint, the most a seek to a visited moment simulates.
void BM_SeekVisited(benchmark::State& state) {
  if (!TakePath(state)) return;
  Seeker seeker(state.range(1) != 0);
  seeker.timeline.Seek(kMinute);
  const auto times = seeker.timeline.CheckpointTimes();
  const uint64_t k = seeker.timeline.CheckpointInterval();
  const uint64_t targets[2] = {times[times.size() / 2] + k - 1, times[times.size() - 2] + k - 1};
  Timing timing;
  size_t next = 0;
  for (auto _ : state) {
    timing.Time(state, [&] { seeker.timeline.Seek(targets[next]); });
    next ^= 1;
  }
  timing.Report(state);
}

// One period back from t = 60 s after a seek there: the seek kept the state
// one period before its target, which is put back.
void BM_StepBack(benchmark::State& state) {
  if (!TakePath(state)) return;
  Seeker seeker(state.range(1) != 0);
  seeker.timeline.Seek(kMinute);
  Timing timing;
  for (auto _ : state) {
    timing.Time(state, [&] { seeker.timeline.StepBack(); });
    seeker.timeline.Seek(kMinute);
  }
  timing.Report(state);
}

// One period back from t = 60 s reached by play (Advance) from the
// checkpoint at 59 s, with no state kept by a seek after it: the state play
// kept at 59.75 s is put back and 4 periods simulated, the most a step back
// after play costs.
void BM_StepBackAfterPlay(benchmark::State& state) {
  if (!TakePath(state)) return;
  Seeker seeker(state.range(1) != 0);
  seeker.timeline.Seek(kMinute);
  const uint64_t k = seeker.timeline.CheckpointInterval();
  Timing timing;
  for (auto _ : state) {
    seeker.timeline.Seek(kMinute - k - 1);  // keeps the state before 59 s
    seeker.timeline.Seek(kMinute - k);
    while (seeker.timeline.Time() < kMinute) seeker.timeline.Advance();
    timing.Time(state, [&] { seeker.timeline.StepBack(); });
  }
  timing.Report(state);
}

// One period of play (Advance) after t = 60 s.
void BM_Play(benchmark::State& state) {
  if (!TakePath(state)) return;
  Seeker seeker(state.range(1) != 0);
  seeker.timeline.Seek(kMinute);
  Timing timing;
  for (auto _ : state) timing.Time(state, [&] { seeker.timeline.Advance(); });
  timing.Report(state);
}

// Update(50) of the unsorted effect with both attractors.
void BM_StepPath(benchmark::State& state) {
  if (!TakePath(state)) return;
  const auto slots = static_cast<uint32_t>(state.range(1));
  auto system = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*system, slots, true, false);
  if (!system->Restart()) state.SkipWithError("pool not allocated");
  system->Update(50);
  Timing timing;
  int64_t steps = 0;
  for (auto _ : state) timing.Time(state, [&] { steps += system->Update(50); });
  timing.Report(state);
  const double particleSteps = static_cast<double>(steps) * slots;
  state.counters["ns_per_step"] = timing.Wall / particleSteps * 1e9;
  state.counters["cpu_ns_per_step"] = timing.Cpu / particleSteps * 1e9;
  state.counters["best_ns_per_step"] = timing.Fastest / (2.0 * slots) * 1e9;
}

// The depth sort of 100,000 living particles alone (a depth-sorted seek
// runs it once a period).
void BM_DepthSort(benchmark::State& state) {
  auto system = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*system, kSlots, true, true);
  system->Restart();
  system->Update(50);
  Timing timing;
  for (auto _ : state) timing.Time(state, [&] { system->SortByDepth(); });
  timing.Report(state);
}

// Taking a checkpoint of the 100,000-slot effect, and putting it back.
void BM_Checkpoint(benchmark::State& state) {
  const bool restore = state.range(0) != 0;
  auto system = std::make_unique<ParticleSystem>();
  ConfigureBenchEffect(*system, kSlots, true, true);
  system->Restart();
  system->Update(50);
  StateCheckpoint checkpoint;
  checkpoint.Capture(*system, 1);
  Timing timing;
  for (auto _ : state) {
    if (restore) timing.Time(state, [&] { checkpoint.Restore(*system); });
    else timing.Time(state, [&] { checkpoint.Capture(*system, 1); });
  }
  timing.Report(state);
  state.counters["bytes"] = static_cast<double>(checkpoint.Bytes());
}

void PathsSorted(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "sorted"});
  for (StepPath path : kStepPaths) {
    for (int64_t sorted : {0, 1}) b->Args({static_cast<int64_t>(path), sorted});
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

void PathsSlots(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "slots"});
  for (StepPath path : kStepPaths) {
    for (int64_t slots : {10000, 100000, 1000000}) b->Args({static_cast<int64_t>(path), slots});
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FirstSeek)->Apply(PathsSorted)->Iterations(1);
BENCHMARK(BM_SeekVisited)->Apply(PathsSorted);
BENCHMARK(BM_StepBack)->Apply(PathsSorted);
BENCHMARK(BM_StepBackAfterPlay)->Apply(PathsSorted);
BENCHMARK(BM_Play)->Apply(PathsSorted);
BENCHMARK(BM_StepPath)->Apply(PathsSlots);
BENCHMARK(BM_DepthSort)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkpoint)->ArgName("restore")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
