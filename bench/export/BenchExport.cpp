// What an export costs on top of drawing its frames, at 400 x 300: each
// benchmark restarts a sample effect, runs it to 5 s (untimed), then makes 40
// frames, either drawn only (clear, scene, glFinish) or exported through the
// command line's code (drawn, read back, converted and encoded into a GIF or
// an MP4 written to a temporary folder). The counter ms_per_frame is wall
// clock per frame; "CPU" is the whole process's CPU time per run of 40
// frames (every thread: Mesa's rasteriser, the encoding thread, x264's),
// the steadier figure on a busy machine. The export's share on top of
// drawing is (export - draw) / draw. The process keeps freed memory for the
// next export as the viewer does (KeepFreedMemoryForNextExport); the counter
// page_faults is the minor page faults per run of 40 frames, which a fresh
// process (the command line) pays on top.
//
// build/bench/export/bench_export --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/OpenEffect.h"
#include "export/ExportMemory.h"
#include "export/Moments.h"
#include "export/OffscreenExport.h"

namespace {

constexpr int32_t kWidth = 400, kHeight = 300;
constexpr uint32_t kFrames = 40;
constexpr uint32_t kStartPeriods = 100;  // 5 s: the samples are in full flow
const std::array<uint8_t, 3> kBackground{192, 192, 192};

enum class Output { DrawOnly, Gif, Mp4 };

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

  long pageFaults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    effect.System.Restart();
    for (uint32_t i = 0; i < kStartPeriods; ++i) effect.System.Update(kPeriodMilliseconds);
    const long faultsBefore = MinorPageFaults();
    state.ResumeTiming();
    if (output == Output::DrawOnly) {
      for (uint32_t frame = 0; frame < kFrames; ++frame) {
        effect.System.Update(kPeriodMilliseconds);
        draw(kBackground.data());
        glFinish();
      }
    } else {
      const ExportResult result = ExportOffscreen(effect, settings);
      if (result.Status != ExportStatus::Done) state.SkipWithError(result.Message.c_str());
    }
    pageFaults += MinorPageFaults() - faultsBefore;
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(pageFaults), benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(folder);
}

void Register(const char* sample) {
  const std::string name = std::string(sample).substr(0, std::string(sample).find('.'));
  for (const auto& [label, output] : {std::pair{"draw", Output::DrawOnly}, std::pair{"gif", Output::Gif},
                                      std::pair{"mp4", Output::Mp4}}) {
    benchmark::RegisterBenchmark(("BM_Export/" + name + "/" + label).c_str(), BM_Export, sample, output)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(0.5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForNextExport();
  for (const char* sample : {"fountain.vpe", "fire.vpe", "smoke.vpe", "snow.vpe", "vortex.vpe"}) Register(sample);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
