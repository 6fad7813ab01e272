// vornidax-cli simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE] [--hash]
//
// Runs an effect headless: the new-document effect, or EFFECT loaded from its
// file. The billboard basis is set as the viewer's first look at the effect
// sets it (eye at twice the box's half diagonal on +x, looking at the origin,
// +z up), then the pool is restarted and N updates of MS milliseconds run.
// Each update prints one line "index steps living", the index counting from
// 1; --hash appends the state's fingerprint (StateFingerprint). --dump
// writes, after the last update, one line per pool slot in pool order:
// "slot age px py pz qx qy qz" (Position, then Previous), slots counting
// from 0, numbers with 17 significant digits.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "effectfile/EffectFile.h"
#include "render/FrameRenderer.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"
#include "sim/StateFingerprint.h"

namespace {

constexpr const char* kCommand = "simulate";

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

int RunSimulate(const SimulateOptions& o) {
  ParticleSystem system;
  if (o.Effect) {
    EffectFileDiagnostics diagnostics;
    if (!LoadEffectFile(system, *o.Effect, &diagnostics)) return ReportNotLoaded(kCommand, *o.Effect, diagnostics.Error);
  } else {
    ApplyNewDocumentEffect(system);
  }

  FILE* dump = nullptr;
  const bool dumpToStdout = o.Dump && *o.Dump == "-";
  if (o.Dump && !dumpToStdout) {
    dump = std::fopen(o.Dump->c_str(), "wb");
    if (!dump) return Report(kCommand, kExitFailed, "cannot write '" + *o.Dump + "': " + std::strerror(errno));
  }

  // The billboards face the camera the viewer fits to a newly shown effect;
  // a frame without a GL context makes no GL call.
  FrameRenderer().ShowEffect(system);
  if (!system.Restart()) {
    if (dump) std::fclose(dump);
    return Report(kCommand, kExitFailed,
                  "cannot allocate the pool of " + std::to_string(system.NumParticles) + " particles");
  }

  std::string line;
  for (uint64_t i = 1; i <= o.Updates; ++i) {
    const int32_t steps = system.Update(o.Elapsed);
    line.clear();
    AppendInteger(line, i);
    line += ' ';
    AppendInteger(line, steps);
    line += ' ';
    AppendInteger(line, system.CountLivingParticles());
    if (o.Hash) {
      line += ' ';
      line += FingerprintText(StateFingerprint(system));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }

  bool written = std::fflush(stdout) == 0;
  if (o.Dump) {
    written = WriteDump(system, dump ? dump : stdout) && written;
    if (dump && std::fclose(dump) != 0) written = false;
  }
  if (!written) return Report(kCommand, kExitFailed, "writing the output failed");
  return kExitSuccess;
}
