#pragma once
// Effect files (.vpe): the magic line "PFXA" and 27 lines of key and value,
// then the optional lines of the keys added since (the appearance), each
// written only when it is not its default. The reader is lenient: it
// validates no value of the 27 lines, and ignores with a warning a line of
// the later keys whose value breaks their rules. The writer writes with CR
// LF endings.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Vector3D.h"

class ParticleSystem;

// What the reader passed over, for tools that explain a file to its author.
struct EffectFileDiagnostics {
  struct Warning {
    int Line;  // 1-based line number in the file
    std::string Text;
  };
  // Unknown keys, values that did not parse, words the reader does not know,
  // textures that did not load; in file order. Only the first kKeptWarnings
  // are kept, so that a file of junk cannot fill the memory; the rest are
  // counted in OmittedWarnings.
  static constexpr size_t kKeptWarnings = 1000;
  std::vector<Warning> Warnings;
  uint64_t OmittedWarnings = 0;
  void AddWarning(int line, std::string text);
  // Each key (with its colon) that the file held, with the last line holding it.
  std::map<std::string, int> KeyLines;
  // The last "GenerationOrigin:" value before the effect box clamped it.
  std::optional<Vec3> GenerationOriginAsRead;
  // The name the last "TextureFile:" line gave, as written, when its image
  // did not load (a missing or unusable file); empty otherwise.
  std::string TextureNotLoaded;
  // Why the file did not load, in words for its author; empty when it loaded.
  std::string Error;
};

// Effect files larger than this are refused: a line may be as long as the
// file, and this keeps what a hostile file can make the reader hold bounded.
// The writer's files are under a kilobyte.
inline constexpr size_t kMaxEffectFileBytes = size_t{256} << 20;

// Resets `system`, then fills it from the effect file at `path`. True when the
// file was opened and began with "PFXA", whatever its lines held; false (with
// the system reset and diagnostics->Error saying why) otherwise. The particle pool is empty on return. A texture
// named by the file is loaded from below the file's directory.
bool LoadEffectFile(ParticleSystem& system, const std::string& path);
bool LoadEffectFile(ParticleSystem& system, const std::string& path, EffectFileDiagnostics* diagnostics);

// The same reader over bytes in memory; texture names are looked up below
// `directory`, which ends with '/'.
bool LoadEffectText(ParticleSystem& system, std::string_view bytes, const std::string& directory,
                    EffectFileDiagnostics* diagnostics = nullptr);

// The lines that SaveEffectFile writes for `system`, each ending in CR LF.
std::string FormatEffectText(const ParticleSystem& system);

// Writes `system` to `path` without ever leaving a truncated or missing file:
// the text goes to a temporary file in the same folder, is flushed to disk and
// renamed over `path`; the file keeps the previous file's permission bits.
// False (and the previous file untouched, errno telling why) on any error, or
// when the texture name holds a line break, which the format cannot carry.
bool SaveEffectFile(const ParticleSystem& system, const std::string& path);
