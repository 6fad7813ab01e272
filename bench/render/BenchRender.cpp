// Milliseconds per frame of the particle renderer on the offscreen context:
// FrameRenderer::DrawFrame with the particles alone (clear, Render,
// glFinish). Textured (a 64 x 64 soft spark), additive, in the three
// orientation modes, with large particles (about 35 pixels across at
// 640 x 480, some 1,200 pixels each) and small ones (about 3.5 pixels across).
//
// The "1x1" cases draw the same scene into a one-pixel viewport of the
// 640 x 480 framebuffer: almost nothing is rasterised, so their time is our
// own code plus the GL calls and vertex work. Their ratio to the 640x480
// time is the share of a frame that is not pixel fill.
//
// The "Looks" cases compare small particles drawn with and without colour,
// size, flipbook and spin over their life.
//
// The time is wall-clock: Mesa's rasteriser works on threads of its own.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "render/FrameRenderer.h"
#include "render/OffscreenContext.h"
#include "sim/ParticleSystem.h"

namespace {

struct Case {
  uint32_t Particles;
  int32_t Width, Height;    // framebuffer
  bool OnePixelViewport;    // draw into a 1 x 1 viewport of it
  OrientationType Orientation;
  double HalfSize;          // scene units; the fitted camera sees about 16.7 px per unit at 480 rows
  // Ages spread over a life of 2 s, with all four appearance parameters in
  // use (`Looks`) or none, for comparing the two.
  bool AgesSpread = false;
  bool Looks = false;
};

// Colour, size, flipbook and spin as a campfire's flames might use them.
void UseEveryLook(Appearance& look) {
  look.ColorOverLife = {{0, 1, 1, 0.8, 1}, {0.3, 1, 0.6, 0.1, 0.9}, {0.7, 0.8, 0.1, 0, 0.5}, {1, 0.2, 0, 0, 0}};
  look.SizeOverLife = {{0, 0.5}, {0.2, 1.2}, {1, 0.3}};
  look.Flipbook = {4, 4, 20};
  look.FlipbookRandomStart = true;
  look.Spin = {-180, 180, -90, 90};
}

// A soft round spark, like the samples' spark.bmp.
void MakeSparkTexture(GLTexture& texture) {
  constexpr int kSide = 64;
  texture.Width = texture.Height = kSide;
  texture.BytesPerPixel = 3;
  texture.Pixels = std::make_unique<uint8_t[]>(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double u = (x + 0.5) / kSide * 2 - 1, v = (y + 0.5) / kSide * 2 - 1;
      const double glow = std::fmax(0.0, 1 - std::sqrt(u * u + v * v));
      uint8_t* p = &texture.Pixels[(y * kSide + x) * 3];
      p[0] = static_cast<uint8_t>(255 * glow);
      p[1] = static_cast<uint8_t>(220 * glow * glow);
      p[2] = static_cast<uint8_t>(150 * glow * glow * glow);
    }
  }
}

void BM_Render(benchmark::State& state, Case c) {
  OffscreenContext context;
  std::string error;
  if (!context.Create(c.Width, c.Height, &error)) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  FrameRenderer frame;
  frame.ContextIsCurrent({16, 16, 26});
  {
    ParticleSystem system;
    MakeSparkTexture(system.Texture);
    frame.Attach(system);
    // Every particle alive, spread through the 20 x 20 x 20 box, moving in
    // random directions (which Local orientation follows).
    system.SetSize(Vec3(20, 20, 20));
    system.UseGenerationVariation = true;
    system.SetGenerationVariation(Vec3(10, 10, 10));
    system.SetInitialForce(Vec3(0, 0, 1));
    system.InitialVariation = Pi;
    system.OrientationType = c.Orientation;
    system.SetOrientationManualDirection(Vec3(0, 1, 1));
    system.SetBlend(BlendMode::Additive);
    system.ParticleStartSize = system.ParticleEndSize = c.HalfSize;
    system.NumParticles = system.NumInitialParticles = c.Particles;
    if (!system.Restart()) {
      state.SkipWithError("cannot allocate the particles");
      return;
    }
    if (c.AgesSpread) {
      system.MaxAge = 2000;
      for (uint32_t i = 0; i < c.Particles; ++i) {
        system.ParticleAt(i).Age = 1 + (i * 7919u) % system.MaxAge;
        system.ParticleAt(i).LookNumber = AppearanceNumber(1, i);
      }
    }
    if (c.Looks) UseEveryLook(system.Appearance);

    frame.Resize(c.Width, c.Height);
    if (c.OnePixelViewport) {
      frame.Camera().ViewportWidth = frame.Camera().ViewportHeight = 1;
      frame.Camera().ApplyViewport();
    }
    frame.ShowEffect(system);
    frame.OrbitCamera(system, -20, -30);

    // One untimed frame first: Mesa compiles its drawing code for this state
    // on first use, in every new context.
    const SceneOptions particlesOnly{.ShowBoundingBox = false, .ShowParticleEffect = true};
    frame.DrawFrame(particlesOnly, system);
    for (auto _ : state) frame.DrawFrame(particlesOnly, system);
    state.counters["particles"] = system.CountLivingParticles();
    state.counters["particles_per_s"] =
        benchmark::Counter(static_cast<double>(c.Particles), benchmark::Counter::kIsIterationInvariantRate);
    system.ResetToDefaults();
  }
}

const char* OrientationName(OrientationType o) {
  switch (o) {
    case OrientationType::Camera: return "Camera";
    case OrientationType::Manual: return "Manual";
    default: return "Local";
  }
}

void RegisterAll() {
  const uint32_t counts[] = {1000, 10000, 100000};
  struct Size { int32_t w, h; bool onePixel; const char* name; };
  const Size sizes[] = {{640, 480, false, "640x480"}, {1280, 960, false, "1280x960"},
                        {640, 480, true, "1x1"}};
  const OrientationType orientations[] = {OrientationType::Camera, OrientationType::Manual,
                                          OrientationType::Local};
  struct Particle { double halfSize; const char* name; };
  const Particle particles[] = {{1.05, "large"}, {0.105, "small"}};
  for (const Particle& p : particles) {
    for (OrientationType o : orientations) {
      for (const Size& s : sizes) {
        for (uint32_t n : counts) {
          const std::string name = std::string("Render/") + p.name + "/" + OrientationName(o) + "/" +
                                   s.name + "/" + std::to_string(n);
          benchmark::RegisterBenchmark(name.c_str(), BM_Render, Case{n, s.w, s.h, s.onePixel, o, p.halfSize})
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        }
      }
    }
  }
  // What colour, size, flipbook and spin cost: small particles, ages spread
  // over their life, with none and with all four.
  for (const Size& s : sizes) {
    for (bool looks : {false, true}) {
      const std::string name = std::string("Looks/") + (looks ? "all" : "none") + "/small/Camera/" + s.name + "/100000";
      benchmark::RegisterBenchmark(name.c_str(), BM_Render,
                                   Case{100000, s.w, s.h, s.onePixel, OrientationType::Camera, 0.105, true, looks})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
