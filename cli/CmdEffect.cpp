// The effect-file commands: new, normalize and info.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "effectfile/EffectFile.h"
#include "effectfile/EffectPaths.h"
#include "effectfile/NumberText.h"
#include "effectfile/TextureBeside.h"
#include "sim/NewDocumentEffect.h"
#include "sim/NonFiniteQuantities.h"
#include "sim/ParticleSystem.h"

namespace {

// Returns the command's exit status. The reason in the message comes from errno as the failed save
// left it, so nothing that may change errno belongs between the two.
int Save(const char* command, const ParticleSystem& system, const std::string& path) {
  if (SaveEffectFile(system, path)) return kExitSuccess;
  return Report(command, kExitFailed, "cannot write " + path + ": " + std::strerror(errno));
}

// 412331 as "412,331".
std::string WithThousandsCommas(uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so an inserted comma never shifts the positions still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Stopping at 3 keeps a comma from leading the text.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// Checks what the viewer's Configure dialog would refuse, so that the author
// of a file learns about it before the viewer runs the effect.
class EffectChecks {
 public:
  EffectChecks(const ParticleSystem& system, const EffectFileDiagnostics& diagnostics)
      : System(system), Diagnostics(diagnostics) {}

  // Only prints warnings; neither the effect nor the command's exit status changes.
  void Run() {
    if (System.NumParticles == 0) Warn("NumParticles:", "0 particles: the effect shows nothing");
    // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too.
    if (!(System.ParticleStartSize > 0)) Warn("ParticleStartSize:", FormatReal(System.ParticleStartSize) + " is not positive");
    if (!(System.ParticleEndSize > 0)) Warn("ParticleEndSize:", FormatReal(System.ParticleEndSize) + " is not positive");
    CheckSize();
    CheckOrigin();
    CheckAngle("InitialVariation:", System.InitialVariation);
    CheckAngle("UpdateVariation:", System.UpdateVariation);
    if (System.UpdateStep() == 0) Warn("UpdateStep:", "0 ms: the simulation cannot step");
    for (const std::string& name : NonFiniteDerivedQuantities(System)) Warn(name + ":", OverflowText(name));
  }

 private:
  // The key must carry its colon, because that is how KeyLines is searched. A key without an entry
  // is reported as a default, since there is no line to point to.
  void Warn(const std::string& key, const std::string& text) const {
    const auto line = Diagnostics.KeyLines.find(key);
    if (line == Diagnostics.KeyLines.end())
      std::printf("warning: %s %s (default; the file has no such line)\n", key.c_str(), text.c_str());
    else
      std::printf("warning: line %d: %s %s\n", line->second, key.c_str(), text.c_str());
  }
  void CheckSize() const {
    const Vec3 size = System.GetSize();
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) Warn("Size:", FormatVector(size) + " has a side that is not positive");
  }
  // Tests the origin as the file gave it, because the one held by the system is already clamped
  // and would never lie outside. The box is centred on zero, so each coordinate is compared by
  // magnitude with the half size; a point exactly on a face passes.
  void CheckOrigin() const {
    if (!Diagnostics.GenerationOriginAsRead) return;
    const Vec3 o = *Diagnostics.GenerationOriginAsRead;
    const Vec3 h = System.HalfSize();
    if (std::fabs(o.x) > h.x || std::fabs(o.y) > h.y || std::fabs(o.z) > h.z)
      Warn("GenerationOrigin:", FormatVector(o) + " lies outside the effect (size " + FormatVector(System.GetSize()) +
                                    "); it is clamped to " + FormatVector(System.GetGenerationOrigin()));
  }
  // Two names have a cause of their own; any other name gets the text about the update step. A new
  // quantity with a different cause needs its own case here.
  std::string OverflowText(const std::string& name) const {
    if (name == "ParticleEndSize") return "minus ParticleStartSize is not finite: particles cannot be sized by age";
    if (name == "LineAttractorLocation") return "gives a line direction that is not finite";
    return "overflows with the update step of " + std::to_string(System.UpdateStep()) +
           " ms: the particles it moves leave the effect at once";
  }
  // Takes radians but tests and prints degrees, so pi / 2 is checked as 90. Both 0 and 180 pass,
  // and a NaN is warned about.
  void CheckAngle(const std::string& key, double radians) const {
    const double degrees = radians / DegreesToRadians;
    if (!(degrees >= 0 && degrees <= 180)) Warn(key, FormatReal(degrees) + " degrees is outside 0 to 180");
  }
  // Both are references, so the system and the diagnostics must outlive the checks.
  const ParticleSystem& System;
  const EffectFileDiagnostics& Diagnostics;
};

}  // namespace

int RunNew(const std::string& outPath) {
  ParticleSystem system;
  ApplyNewDocumentEffect(system);
  return Save("new", system, outPath);
}

namespace {

// What keeps the texture of OUT from being found, for a warning; empty when
// nothing does. Nothing is copied: that is left to the user.
std::string TextureProblem(const TextureForSave& texture, const std::string& textureNotLoaded,
                           const std::string& outPath) {
  // Comes first because OUT then names no texture, and advice about copying one would be
  // pointless.
  if (!textureNotLoaded.empty()) return "texture " + textureNotLoaded + " did not load; " + outPath + " names none";
  std::string folder = EffectDirectory(outPath);
  // The last character is dropped for the message unless it is the only one, so that the root "/"
  // does not become empty.
  if (folder.size() > 1) folder.pop_back();
  const std::string notFound = "texture " + texture.Name + " will not be found from " + folder + ": ";
  switch (texture.What) {
    case TextureForSave::Need::Copy:
      return notFound + "copy " + texture.Source + " there";
    case TextureForSave::Need::Replace:
      return notFound + "the " + texture.Name + " there is not " + texture.Source;
    case TextureForSave::Need::Lost:
      return notFound + texture.Source + ": " + texture.Error;
    case TextureForSave::Need::Nothing:
      break;
  }
  return {};
}

}  // namespace

// Loads, plans the texture, then saves; when loading fails, OUT is not touched. The plan is made
// from the loaded name and source, so it has to precede the change of TextureFile, and that change
// has to precede the save.
int RunNormalize(const std::string& inPath, const std::string& outPath) {
  ParticleSystem system;
  EffectFileDiagnostics diagnostics;
  if (!LoadEffectFile(system, inPath, &diagnostics)) return ReportNotLoaded("normalize", inPath, diagnostics.Error);
  // The texture's name keeps its folder part while that still finds it.
  const TextureForSave texture = PlanTextureForSave(system.TextureFile, system.TextureSource, outPath);
  system.TextureFile = texture.Name;
  const int status = Save("normalize", system, outPath);
  const std::string problem = TextureProblem(texture, diagnostics.TextureNotLoaded, outPath);
  // A texture problem is only a warning and leaves the exit status alone. After a failed save it
  // is not mentioned, as there is no new file it could concern.
  if (status == kExitSuccess && !problem.empty()) Report("normalize", kExitSuccess, "warning: " + problem);
  return status;
}

// Prints the loaded parameters, then the loader's warnings, then those of EffectChecks. Warnings
// do not make the command fail; only a file that cannot be loaded does.
int RunInfo(const std::string& path) {
  ParticleSystem system;
  EffectFileDiagnostics diagnostics;
  if (!LoadEffectFile(system, path, &diagnostics)) return ReportNotLoaded("info", path, diagnostics.Error);
  std::string text = FormatEffectText(system);
  // The parameters as the writer spells them, one per line, without the magic.
  text.erase(0, text.find('\n') + 1);
  // Drops the carriage returns of the writer's line ends, so that the terminal or a pipe gets
  // plain newlines.
  for (size_t cr; (cr = text.find('\r')) != std::string::npos;) text.erase(cr, 1);
  std::fputs(text.c_str(), stdout);
  for (const auto& warning : diagnostics.Warnings) std::printf("warning: line %d: %s\n", warning.Line, warning.Text.c_str());
  if (diagnostics.OmittedWarnings > 0)
    std::printf("... and %s more\n", WithThousandsCommas(diagnostics.OmittedWarnings).c_str());
  EffectChecks(system, diagnostics).Run();
  return kExitSuccess;
}
