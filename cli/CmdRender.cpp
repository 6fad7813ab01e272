// The render command: draws an effect headless, frame by frame, as the viewer
// would show it while animating, and writes each frame as a PNG.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "effectfile/EffectFile.h"
#include "render/CameraFitting.h"
#include "render/Frame.h"
#include "render/GLCamera.h"
#include "render/GLTextureBackend.h"
#include "render/GlewSetup.h"
#include "render/OffscreenContext.h"
#include "image/PngWriter.h"
#include "sim/ParticleSystem.h"

namespace {

constexpr const char* kCommand = "render";
constexpr uint32_t kFrameMilliseconds = 50;  // one animation period of the viewer

std::string FramePath(const std::string& dir, uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%04u.png", static_cast<unsigned>(frame));
  return (std::filesystem::path(dir) / name).string();
}

// Reports progress on standard error once a run has taken more than a second,
// at most twice a second and for the last frame.
class Progress {
 public:
  explicit Progress(uint32_t total) : Total(total), Start(Clock::now()), LastShown(Start) {}
  ~Progress() {
    if (Shown) std::fprintf(stderr, "\n");
  }
  void FrameDone(uint32_t frame) {
    const auto now = Clock::now();
    if (now - Start < std::chrono::seconds(1)) return;
    if (Shown && frame != Total && now - LastShown < std::chrono::milliseconds(500)) return;
    Shown = true;
    LastShown = now;
    std::fprintf(stderr, "\rvornidax-cli render: frame %u of %u", static_cast<unsigned>(frame),
                 static_cast<unsigned>(Total));
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  uint32_t Total;
  Clock::time_point Start, LastShown;
  bool Shown = false;
};

}  // namespace

int RunRender(const RenderOptions& options) {
  const int32_t width = options.Size.Width, height = options.Size.Height;
  OffscreenContext context;
  std::string why;
  if (!context.Create(width, height, &why)) {
    return Report(kCommand, kExitFailed,
                  "cannot create an offscreen OpenGL context (EGL, Mesa surfaceless platform): " + why);
  }
  InitializeGlew();
  InitializeGLState(options.Background[0], options.Background[1], options.Background[2]);

  // Declared after the context, so the texture object is deleted while the
  // context is still current.
  GLTextureBackend textures;
  ParticleSystem system;
  system.SetTextureBackend(&textures);
  EffectFileDiagnostics diagnostics;
  if (!LoadEffectFile(system, options.EffectPath, &diagnostics))
    return ReportNotLoaded(kCommand, options.EffectPath, diagnostics.Error);

  std::error_code error;
  std::filesystem::create_directories(options.OutDir, error);
  if (error || !std::filesystem::is_directory(options.OutDir)) {
    return Report(kCommand, kExitFailed,
                  "cannot create the output directory " + options.OutDir + ": " +
                      (error ? error.message() : "not a directory"));
  }

  // What the viewer does for a newly opened effect.
  const SceneOptions scene{.ShowBoundingBox = options.ShowBox,
                           .ShowParticleEffect = true,
                           .BoxHalfExtents = system.GetSize() * 0.5};
  if (!system.Restart()) {
    return Report(kCommand, kExitFailed,
                  "cannot allocate the " + std::to_string(system.NumParticles) + " particles of " +
                      options.EffectPath);
  }
  GLCamera camera;
  SetViewportSize(camera, width, height);
  FitCameraToEffect(camera, system);
  FitClippingPlanes(camera, system);
  if (options.Orbit.Horizontal != 0 || options.Orbit.Vertical != 0) {
    camera.Orbit(-options.Orbit.Vertical, -options.Orbit.Horizontal);
  }
  camera.Apply();
  RefreshOrientation(camera, system);

  Progress progress(options.Frames);
  for (uint32_t frame = 1; frame <= options.Frames; ++frame) {
    system.Update(kFrameMilliseconds);
    ClearFrame();
    DrawScene(scene, system);
    const std::vector<uint8_t> pixels = context.ReadRgbTopDown();
    const std::string path = FramePath(options.OutDir, frame);
    std::string writeError;
    if (!WritePng(path, pixels.data(), width, height, 3, &writeError))
      return Report(kCommand, kExitFailed, "cannot write " + path + ": " + writeError);
    progress.FrameDone(frame);
  }
  return kExitSuccess;
}
