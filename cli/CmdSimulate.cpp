// vornidax-cli simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE]
//
// Runs an effect headless: the new-document effect, or EFFECT loaded from its
// file. The billboard basis is set as the viewer's first look at the effect
// sets it (eye at twice the box's half diagonal on +x, looking at the origin,
// +z up), then the pool is restarted and N updates of MS milliseconds run.
// Each update prints one line "index steps living", the index counting from
// 1. --dump writes, after the last update, one line per pool slot in pool
// order: "slot age px py pz qx qy qz" (Position, then Previous), slots
// counting from 0, numbers with 17 significant digits.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "effectfile/EffectFile.h"
#include "render/CameraFitting.h"
#include "render/GLCamera.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"

namespace {

constexpr const char* kUsage = "simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE]";

struct Options {
  const char* effect = nullptr;
  uint32_t updates = 200;
  uint32_t elapsed = 50;
  const char* dump = nullptr;
};

constexpr const char* kHelp =
    "usage: vornidax-cli simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE]\n"
    "Runs EFFECT (default: the new-document effect) headless: N updates (default 200)\n"
    "of MS milliseconds (default 50), one line per update: \"index steps living\",\n"
    "the index counting from 1. --dump FILE (- for standard output) then writes one\n"
    "line per pool slot in pool order: \"slot age px py pz qx qy qz\" (Position, then\n"
    "Previous), slots counting from 0, numbers with 17 significant digits.\n"
    "Exit status: 0 success, 1 the pool cannot be allocated or the output cannot be\n"
    "written, 2 bad arguments or an unreadable effect file.\n";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "vornidax-cli simulate: %s (usage: vornidax-cli %s)\n", why.c_str(), kUsage);
  return 2;
}

bool ParseCount(const char* text, uint32_t& out) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end && ptr != text;
}

// 0 when the arguments are good, -1 after printing the help, otherwise the
// exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return -1;
    }
    if (arg == "--updates" || arg == "--elapsed" || arg == "--dump") {
      if (i + 1 >= argc) return BadArguments(std::string(arg) + " needs a value");
      const char* value = argv[++i];
      if (arg == "--dump") {
        o.dump = value;
      } else if (!ParseCount(value, arg == "--updates" ? o.updates : o.elapsed)) {
        return BadArguments(std::string(arg) + " wants a whole number from 0 to 4294967295, not '" + value + "'");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadArguments("unknown option '" + std::string(arg) + "'");
    } else if (o.effect) {
      return BadArguments("more than one effect file given");
    } else {
      o.effect = argv[i];
    }
  }
  return 0;
}

// The camera the viewer fits to a newly shown effect, handed to the billboard
// basis. Nothing here touches GL.
void OrientAsFittedCamera(ParticleSystem& s) {
  GLCamera camera;
  FitCameraToEffect(camera, s);
  RefreshOrientation(camera, s);
}

void AppendNumber(std::string& line, double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  line.append(buffer, result.ptr);
}

template <typename Integer>
void AppendInteger(std::string& line, Integer value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, result.ptr);
}

void AppendDumpLine(std::string& out, size_t slot, const Particle& p) {
  AppendInteger(out, slot);
  out += ' ';
  AppendInteger(out, p.Age);
  for (const Vec3* v : {&p.Position, &p.Previous}) {
    for (double c : {v->x, v->y, v->z}) {
      out += ' ';
      AppendNumber(out, c);
    }
  }
  out += '\n';
}

bool WriteDump(const ParticleSystem& s, FILE* file) {
  std::string chunk;
  for (size_t slot = 0; slot < s.PoolSize(); ++slot) {
    AppendDumpLine(chunk, slot, s.ParticleAt(slot));
    if (chunk.size() > (1 << 16) || slot + 1 == s.PoolSize()) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) return false;
      chunk.clear();
    }
  }
  return std::fflush(file) == 0;
}

}  // namespace

int RunSimulate(int argc, char** argv) {
  Options o;
  if (const int status = ParseOptions(argc, argv, o)) return status < 0 ? 0 : status;

  ParticleSystem system;
  if (o.effect) {
    if (!LoadEffectFile(system, o.effect)) {
      std::fprintf(stderr, "vornidax-cli simulate: cannot read effect file '%s'\n", o.effect);
      return 2;
    }
  } else {
    ApplyNewDocumentEffect(system);
  }

  FILE* dump = nullptr;
  const bool dumpToStdout = o.dump && std::strcmp(o.dump, "-") == 0;
  if (o.dump && !dumpToStdout) {
    dump = std::fopen(o.dump, "wb");
    if (!dump) {
      std::fprintf(stderr, "vornidax-cli simulate: cannot write '%s': %s\n", o.dump, std::strerror(errno));
      return 1;
    }
  }

  OrientAsFittedCamera(system);
  if (!system.Restart()) {
    std::fprintf(stderr, "vornidax-cli simulate: cannot allocate the pool of %u particles\n", system.NumParticles);
    if (dump) std::fclose(dump);
    return 1;
  }

  std::string line;
  for (uint64_t i = 1; i <= o.updates; ++i) {
    const int32_t steps = system.Update(o.elapsed);
    line.clear();
    AppendInteger(line, i);
    line += ' ';
    AppendInteger(line, steps);
    line += ' ';
    AppendInteger(line, system.CountLivingParticles());
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }

  bool written = std::fflush(stdout) == 0;
  if (o.dump) {
    written = WriteDump(system, dump ? dump : stdout) && written;
    if (dump && std::fclose(dump) != 0) written = false;
  }
  if (!written) {
    std::fprintf(stderr, "vornidax-cli simulate: writing the output failed\n");
    return 1;
  }
  return 0;
}
