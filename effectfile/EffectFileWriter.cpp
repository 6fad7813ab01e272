// SaveEffectFile: the 28 lines in their fixed order, then the appearance
// lines that differ from their defaults; each key followed by one space and
// its value, every line ended by CR LF.

#include <cerrno>
#include <initializer_list>

#include "effectfile/EffectFile.h"
#include "effectfile/NumberText.h"
#include "effectfile/ReplaceFile.h"
#include "sim/ParticleSystem.h"

namespace {

std::string FormatBool(bool value) { return value ? "true" : "false"; }

// Gives null for a value outside the three enumerators; FormatEffectText then leaves the
// OrientationType line out, since the loader would only warn about a word it does not know.
const char* OrientationWord(OrientationType type) {
  switch (type) {
    case OrientationType::Camera: return "Camera";
    case OrientationType::Manual: return "Manual";
    case OrientationType::Local: return "Local";
  }
  return nullptr;
}

std::string FormatReals(std::initializer_list<double> reals) {
  std::string text;
  for (double real : reals) {
    if (!text.empty()) text += ' ';
    text += FormatReal(real);
  }
  return text;
}

// The appearance lines, each only when it is not its default, so that an
// effect that uses none has exactly the lines it had before they existed.
template <typename Line>
void WriteAppearance(const Appearance& a, Line line) {
  if (a.UsesColor()) {
    std::string stops;
    // All stops share one line with no mark between them: two colour stops become ten numbers. The
    // loader cuts them apart again by count, five per stop, so the order F, R, G, B, A must match
    // its makeStop.
    for (const ColorStop& s : a.ColorOverLife) stops += (stops.empty() ? "" : " ") + FormatReals({s.F, s.R, s.G, s.B, s.A});
    line("ColorOverLife:", stops);
  }
  if (a.UsesSize()) {
    std::string stops;
    for (const SizeStop& s : a.SizeOverLife) stops += (stops.empty() ? "" : " ") + FormatReals({s.F, s.M});
    line("SizeOverLife:", stops);
  }
  if (!(a.Flipbook == FlipbookGrid{})) {
    line("Flipbook:", std::to_string(a.Flipbook.Columns) + " " + std::to_string(a.Flipbook.Rows) + " " +
                          FormatReal(a.Flipbook.FramesPerSecond));
  }
  if (a.FlipbookRandomStart) line("FlipbookRandomStart:", "true");
  if (a.UsesSpin()) line("Spin:", FormatReals({a.Spin.StartMin, a.Spin.StartMax, a.Spin.SpeedMin, a.Spin.SpeedMax}));
}

}  // namespace

// Builds the whole file in memory through one lambda that WriteAppearance also uses, so the line
// format is set in a single place. Reals pass through FormatReal and keep six significant digits:
// 0.1234567 is saved as 0.123457, so a loaded copy can differ slightly from the system that was
// saved.
std::string FormatEffectText(const ParticleSystem& s) {
  std::string text = "PFXA\r\n";
  auto line = [&text](const char* key, const std::string& value) {
    text += key;
    text += ' ';
    text += value;
    text += "\r\n";
  };
  line("NumParticles:", std::to_string(s.NumParticles));
  line("NumInitialParticles:", std::to_string(s.NumInitialParticles));
  line("MinNewParticles:", std::to_string(s.MinNewParticles));
  line("MaxNewParticles:", std::to_string(s.MaxNewParticles));
  line("DepthSorted:", FormatBool(s.DepthSorted));
  line("UpdateStep:", std::to_string(s.UpdateStep()));
  line("ParticleStartSize:", FormatReal(s.ParticleStartSize));
  line("ParticleEndSize:", FormatReal(s.ParticleEndSize));
  line("MaxAge:", std::to_string(s.MaxAge));
  line("Size:", FormatVector(s.GetSize()));
  line("GenerationOrigin:", FormatVector(s.GetGenerationOrigin()));
  line("Blend:", s.Blend() == BlendMode::Additive ? "Additive" : "Transparent");
  if (const char* word = OrientationWord(s.OrientationType)) line("OrientationType:", word);
  line("OrientationManualDirection:", FormatVector(s.GetOrientationManualDirection()));
  line("UseGenerationVariation:", FormatBool(s.UseGenerationVariation));
  line("GenerationVariation:", FormatVector(s.GetGenerationVariation()));
  line("InitialForce:", FormatVector(s.GetInitialForce()));
  // The system holds this angle in radians and the file in degrees. The loader multiplies by the
  // same constant, so both sides must change together; UpdateVariation below works the same way.
  line("InitialVariation:", FormatReal(s.InitialVariation / DegreesToRadians));
  line("UpdateForce:", FormatVector(s.GetUpdateForce()));
  line("UpdateVariation:", FormatReal(s.UpdateVariation / DegreesToRadians));
  line("UseAttractor:", FormatBool(s.UseAttractor));
  line("Attractor:", FormatVector(s.GetAttractor()));
  line("AttractorStrength:", FormatReal(s.AttractorStrength()));
  line("UseLineAttractor:", FormatBool(s.UseLineAttractor));
  // Six numbers on one line, start point first: the loader takes the first three as the start and
  // the rest as the end.
  line("LineAttractorLocation:", FormatVector(s.GetLineAttractorStart()) + " " + FormatVector(s.GetLineAttractorEnd()));
  line("LineAttractorStrength:", FormatReal(s.LineAttractorStrength()));
  // An empty name still writes the key, and the loader skips a TextureFile line that has no name.
  line("TextureFile:", s.TextureFile);
  WriteAppearance(s.Appearance, line);
  return text;
}

bool SaveEffectFile(const ParticleSystem& system, const std::string& path) {
  // An LF inside the name would end its line early, and the loader would read the remainder as a
  // line of its own. The check comes before ReplaceFile, so a refused save leaves the existing
  // file untouched, and errno tells the caller why.
  if (system.TextureFile.find_first_of("\r\n") != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  return ReplaceFile(path, FormatEffectText(system));
}
