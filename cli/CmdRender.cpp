// The render command: draws an effect headless, frame by frame, as the viewer
// would show it while animating, and writes each frame as a PNG.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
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

constexpr const char* kUsage =
    "usage: vornidax-cli render EFFECT --out DIR [--frames N] [--size WxH]\n"
    "                           [--background RRGGBB] [--no-box] [--orbit H,V]\n"
    "Loads EFFECT (and its texture), fits the camera as the viewer does, restarts the\n"
    "effect, then for each frame advances it by 50 ms and writes DIR/frame0001.png,\n"
    "DIR/frame0002.png, ... (DIR is created when missing). Needs no X server.\n"
    "  --frames N           frames to write, 1 to 100000 (default 1)\n"
    "  --size WxH           picture size in pixels, each 1 to 4096 (default 640x480,\n"
    "                       the viewer's window)\n"
    "  --background RRGGBB  background colour in hex (default C0C0C0)\n"
    "  --no-box             do not draw the effect's bounding box\n"
    "  --orbit H,V          turn the fitted camera as a left-button drag of H pixels\n"
    "                       to the right and V pixels down would, one degree per\n"
    "                       pixel: positive H turns the effect to the right, positive V\n"
    "                       shows it from above (default 0,0)\n"
    "Same effect and options give byte-identical pictures.\n";

constexpr uint32_t kFrameMilliseconds = 50;  // one animation period of the viewer
constexpr uint32_t kMaxFrames = 100000;
constexpr int32_t kMaxSide = 4096;

struct RenderOptions {
  std::string EffectPath;
  std::string OutDir;
  uint32_t Frames = 1;
  int32_t Width = 640;
  int32_t Height = 480;
  uint8_t Background[3] = {192, 192, 192};
  bool ShowBox = true;
  double OrbitHorizontal = 0;
  double OrbitVertical = 0;
};

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "vornidax-cli render: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Decimal digits only, no sign, within [1, max].
std::optional<uint32_t> ParseCount(const std::string& text, uint32_t max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > max) return std::nullopt;
  return value;
}

std::optional<double> ParseDegrees(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ParseBackground(const std::string& text, uint8_t rgb[3]) {
  if (text.size() != 6) return false;
  for (int i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[2 * i + k];
      unsigned digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      value = value * 16 + digit;
    }
    rgb[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// Parses the arguments into `options`; an empty result means success,
// otherwise the reason they are wrong.
std::string ParseArguments(int argc, char** argv, RenderOptions& options) {
  bool haveOut = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      return "help";
    } else if (arg == "--out") {
      if (!value(options.OutDir) || options.OutDir.empty()) return "--out needs a directory";
      haveOut = true;
    } else if (arg == "--frames") {
      if (!value(text)) return "--frames needs a number";
      const auto frames = ParseCount(text, kMaxFrames);
      if (!frames) return "--frames must be a whole number from 1 to 100000, not '" + text + "'";
      options.Frames = *frames;
    } else if (arg == "--size") {
      if (!value(text)) return "--size needs WxH";
      const size_t x = text.find('x');
      const auto w = x == std::string::npos ? std::nullopt : ParseCount(text.substr(0, x), kMaxSide);
      const auto h = x == std::string::npos ? std::nullopt : ParseCount(text.substr(x + 1), kMaxSide);
      if (!w || !h) return "--size must be WxH with each side from 1 to 4096, not '" + text + "'";
      options.Width = static_cast<int32_t>(*w);
      options.Height = static_cast<int32_t>(*h);
    } else if (arg == "--background") {
      if (!value(text) || !ParseBackground(text, options.Background)) {
        return "--background must be six hex digits RRGGBB, not '" + text + "'";
      }
    } else if (arg == "--no-box") {
      options.ShowBox = false;
    } else if (arg == "--orbit") {
      if (!value(text)) return "--orbit needs H,V";
      const size_t comma = text.find(',');
      const auto h = comma == std::string::npos ? std::nullopt : ParseDegrees(text.substr(0, comma));
      const auto v = comma == std::string::npos ? std::nullopt : ParseDegrees(text.substr(comma + 1));
      if (!h || !v) return "--orbit must be two numbers H,V (degrees), not '" + text + "'";
      options.OrbitHorizontal = *h;
      options.OrbitVertical = *v;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "'";
    } else if (options.EffectPath.empty()) {
      options.EffectPath = arg;
    } else {
      return "more than one EFFECT given ('" + options.EffectPath + "' and '" + arg + "')";
    }
  }
  if (options.EffectPath.empty()) return "no EFFECT given";
  if (!haveOut) return "--out DIR is required";
  return {};
}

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

int Render(const RenderOptions& options) {
  OffscreenContext context;
  std::string why;
  if (!context.Create(options.Width, options.Height, &why)) {
    std::fprintf(stderr,
                 "vornidax-cli render: cannot create an offscreen OpenGL context (EGL, Mesa "
                 "surfaceless platform): %s\n",
                 why.c_str());
    return 1;
  }
  InitializeGlew();
  InitializeGLState(options.Background[0], options.Background[1], options.Background[2]);

  // Declared after the context, so the texture object is deleted while the
  // context is still current.
  GLTextureBackend textures;
  ParticleSystem system;
  system.SetTextureBackend(&textures);
  if (!LoadEffectFile(system, options.EffectPath)) {
    std::fprintf(stderr, "vornidax-cli render: cannot open %s as an effect file\n",
                 options.EffectPath.c_str());
    return 2;
  }

  std::error_code error;
  std::filesystem::create_directories(options.OutDir, error);
  if (error || !std::filesystem::is_directory(options.OutDir)) {
    std::fprintf(stderr, "vornidax-cli render: cannot create the output directory %s: %s\n",
                 options.OutDir.c_str(), error ? error.message().c_str() : "not a directory");
    return 1;
  }

  // What the viewer does for a newly opened effect.
  const SceneOptions scene{.ShowBoundingBox = options.ShowBox,
                           .ShowParticleEffect = true,
                           .BoxHalfExtents = system.GetSize() * 0.5};
  if (!system.Restart()) {
    std::fprintf(stderr, "vornidax-cli render: cannot allocate the %u particles of %s\n",
                 static_cast<unsigned>(system.NumParticles), options.EffectPath.c_str());
    return 1;
  }
  GLCamera camera;
  SetViewportSize(camera, options.Width, options.Height);
  FitCameraToEffect(camera, system);
  FitClippingPlanes(camera, system);
  if (options.OrbitHorizontal != 0 || options.OrbitVertical != 0) {
    camera.Orbit(-options.OrbitVertical, -options.OrbitHorizontal);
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
    if (!WritePng(path, pixels.data(), options.Width, options.Height, 3, &writeError)) {
      std::fprintf(stderr, "vornidax-cli render: cannot write %s: %s\n", path.c_str(),
                   writeError.c_str());
      return 1;
    }
    progress.FrameDone(frame);
  }
  return 0;
}

}  // namespace

int RunRender(int argc, char** argv) {
  RenderOptions options;
  const std::string why = ParseArguments(argc, argv, options);
  if (why == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!why.empty()) return BadArguments(why);
  return Render(options);
}
