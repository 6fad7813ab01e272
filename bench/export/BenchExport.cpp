// What an export costs on top of drawing its frames, at 400 x 300. Each
// iteration restarts a sample effect and runs it to 5 s (untimed), draws the
// next 40 frames only (clear, scene, glFinish), then restarts and runs it to
// 5 s again and exports the same 40 frames through the command line's code
// (drawn, read back, converted and encoded into a GIF or an MP4 written to a
// temporary folder). Drawing and exporting take turns, so both see the same
// load from other processes. Benchmark's time columns are the export's;
// the counters give both, per 40 frames: process CPU time (every thread:
// Mesa's rasteriser, the encoding thread, x264's) and wall clock, and the
// export's share on top of drawing, (export - draw) / draw, in percent.
// The process keeps freed memory for the next export, as every program does
// once it has a GL context (KeepFreedMemoryForNextFrame); page_faults is the
// minor page faults per export, which a fresh process (the command line)
// pays more of.
//
// build/bench/export/bench_export --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "cli/OpenEffect.h"
#include "export/Moments.h"
#include "export/OffscreenExport.h"

namespace {

constexpr int32_t kWidth = 400, kHeight = 300;
constexpr uint32_t kFrames = 40;
constexpr uint32_t kStartPeriods = 100;  // 5 s: the samples are in full flow
const std::array<uint8_t, 3> kBackground{192, 192, 192};

enum class Output { Gif, Mp4 };

struct Clocks {
  double CpuMs = 0;
  double WallMs = 0;
};

Clocks Now() {
  timespec cpu{}, wall{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  clock_gettime(CLOCK_MONOTONIC, &wall);
  return {cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, wall.tv_sec * 1e3 + wall.tv_nsec / 1e6};
}

long MinorPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_Export(benchmark::State& state, const char* sample, Output output) {
  OffscreenEffect effect;
  const std::string path = std::string(VORNIDAX_EXAMPLES_DIR) + "/" + sample;
  if (OpenEffectOffscreen(effect, "bench", path, {kWidth, kHeight}, kBackground, {}) != 0) {
    state.SkipWithError("cannot open the effect offscreen");
    return;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vornidax-bench-export";
  std::filesystem::create_directories(folder);
  ExportSettings settings;
  settings.Output = (folder / (output == Output::Gif ? "out.gif" : "out.mp4")).string();
  settings.Format = output == Output::Gif ? ExportFormat::Gif : ExportFormat::Mp4;
  settings.Frames = kFrames;
  settings.Width = kWidth;
  settings.Height = kHeight;
  const SceneOptions scene = effect.Scene(false);
  auto draw = [&](const uint8_t background[3]) { effect.Draw(scene, background); };

  auto runToStart = [&] {
    effect.System.Restart();
    for (uint32_t i = 0; i < kStartPeriods; ++i) effect.System.Update(kPeriodMilliseconds);
  };
  long pageFaults = 0;
  Clocks drawn, exported;
  for (auto _ : state) {
    state.PauseTiming();
    runToStart();
    const Clocks drawStart = Now();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
      effect.System.Update(kPeriodMilliseconds);
      draw(kBackground.data());
      glFinish();
    }
    const Clocks drawEnd = Now();
    drawn.CpuMs += drawEnd.CpuMs - drawStart.CpuMs;
    drawn.WallMs += drawEnd.WallMs - drawStart.WallMs;
    runToStart();
    const long faultsBefore = MinorPageFaults();
    const Clocks exportStart = Now();
    state.ResumeTiming();

    const ExportResult result = ExportOffscreen(effect, settings);

    state.PauseTiming();
    const Clocks exportEnd = Now();
    exported.CpuMs += exportEnd.CpuMs - exportStart.CpuMs;
    exported.WallMs += exportEnd.WallMs - exportStart.WallMs;
    pageFaults += MinorPageFaults() - faultsBefore;
    if (result.Status != ExportStatus::Done) state.SkipWithError(result.Message.c_str());
    state.ResumeTiming();
  }
  const auto perExport = [](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
  state.counters["draw_cpu_ms"] = perExport(drawn.CpuMs);
  state.counters["export_cpu_ms"] = perExport(exported.CpuMs);
  state.counters["on_top_cpu_pct"] = 100 * (exported.CpuMs - drawn.CpuMs) / drawn.CpuMs;
  state.counters["draw_wall_ms"] = perExport(drawn.WallMs);
  state.counters["export_wall_ms"] = perExport(exported.WallMs);
  state.counters["on_top_wall_pct"] = 100 * (exported.WallMs - drawn.WallMs) / drawn.WallMs;
  state.counters["page_faults"] = perExport(static_cast<double>(pageFaults));
  std::filesystem::remove_all(folder);
}

void Register(const char* sample) {
  const std::string name = std::string(sample).substr(0, std::string(sample).find('.'));
  for (const auto& [label, output] : {std::pair{"gif", Output::Gif}, std::pair{"mp4", Output::Mp4}}) {
    benchmark::RegisterBenchmark(("BM_Export/" + name + "/" + label).c_str(), BM_Export, sample, output)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(0.5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* sample : {"fountain.vpe", "fire.vpe", "smoke.vpe", "snow.vpe", "vortex.vpe"}) Register(sample);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
