// The effect reader over arbitrary bytes. Textures are looked up below a
// folder that does not exist, so no input reaches the file system. Whatever
// loads must write back as 28 CR LF lines that load again.

#include <cstdlib>
#include <string>
#include <string_view>

#include "effectfile/EffectFile.h"
#include "sim/ParticleSystem.h"

namespace {
const std::string kNoFolder = "/nonexistent-vornidax-fuzz/";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParticleSystem system;
  EffectFileDiagnostics diagnostics;
  const bool loaded = LoadEffectText(system, bytes, kNoFolder, &diagnostics);
  if (loaded != (size >= 4 && bytes.substr(0, 4) == "PFXA")) std::abort();
  if (loaded != diagnostics.Error.empty()) std::abort();
  if (system.PoolSize() != 0) std::abort();
  const std::string text = FormatEffectText(system);
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      if (i == 0 || text[i - 1] != '\r') std::abort();
      ++lines;
    }
  if (lines != 28 || text.back() != '\n') std::abort();
  ParticleSystem again;
  if (!LoadEffectText(again, text, kNoFolder)) std::abort();
  return 0;
}
