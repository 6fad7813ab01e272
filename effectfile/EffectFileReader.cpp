// LoadEffectFile: resets the system, checks the magic and applies each line
// through the system's fields and setters as soon as it is read.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <unordered_map>
#include <vector>

#include "effectfile/EffectFile.h"
#include "effectfile/EffectPaths.h"
#include "effectfile/LineReader.h"
#include "effectfile/NumberText.h"
#include "sim/ParticleSystem.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the words and numbers of one line from left to right.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : Line(line) {}

  std::string_view Word() {
    SkipSpace();
    const size_t start = Position;
    while (Position < Line.size() && !IsSpace(Line[Position])) ++Position;
    return Line.substr(start, Position - start);
  }
  std::optional<double> Real() {
    SkipSpace();
    size_t used = 0;
    const auto value = ParseReal(Line.substr(Position), &used);
    if (value) Position += used;
    return value;
  }
  std::optional<uint32_t> Unsigned() {
    SkipSpace();
    size_t used = 0;
    const auto value = ParseUnsigned(Line.substr(Position), &used);
    if (value) Position += used;
    return value;
  }
  std::string_view Trimmed() {
    std::string_view rest = Line.substr(Position);
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
    return rest;
  }

 private:
  void SkipSpace() {
    while (Position < Line.size() && IsSpace(Line[Position])) ++Position;
  }
  std::string_view Line;
  size_t Position = 0;
};

std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string quoted = "\"";
  quoted.append(text.substr(0, kShown));
  if (text.size() > kShown) quoted += "...";
  return quoted + "\"";
}

// One reading of one file: the system, where textures live, and the vector
// that a vector line falls back on for components that do not parse.
struct Reading {
  ParticleSystem& System;
  const std::string& Directory;
  EffectFileDiagnostics* Diagnostics;
  Vec3 LastVector;
  int Line = 0;
  std::string_view Key;
  // Distinct texture paths named since the last ResolveTextures, with the
  // last line naming each and its name there; see ResolveTextures.
  struct NamedOn {
    int Line;
    std::string Name;
  };
  std::unordered_map<std::string, NamedOn> Textures;
  static constexpr size_t kTexturesPerBatch = 1024;
  // The last texture line, its name as written, and whether it loaded.
  int LastTextureLine = 0;
  std::string LastTextureName;
  bool LastTextureLoaded = false;

  void Warn(const std::string& text) const {
    if (Diagnostics) Diagnostics->AddWarning(Line, std::string(Key) + " " + text);
  }

  // The texture is that of the last "TextureFile:" line whose image loads,
  // as if each line loaded its texture when read. Trying the paths from the
  // last line backwards, each once, gives that result for the cost of the
  // images that fail plus one that loads, however often a file repeats a
  // line. A file naming more than kTexturesPerBatch paths is resolved in
  // batches, in order, which keeps the memory small and the result the same.
  void NameTexture(std::string_view name) {
    LastTextureLine = Line;
    LastTextureName = name;
    LastTextureLoaded = false;
    std::string path = TexturePath(Directory, name);
    if (path.size() >= PATH_MAX) {  // cannot load; not worth keeping
      Warn("texture " + Quoted(name) + " did not load: " + std::strerror(ENAMETOOLONG));
      return;
    }
    if (Textures.size() == kTexturesPerBatch && !Textures.count(path)) ResolveTextures();
    Textures[std::move(path)] = {Line, std::string(name)};
  }
  // The effect keeps the name as its line gives it, folder part and all, so
  // that saving it beside this file again names the same texture.
  void ResolveTextures() {
    std::vector<std::pair<int, const std::string*>> latestFirst;
    for (const auto& [path, named] : Textures) latestFirst.push_back({named.Line, &path});
    std::sort(latestFirst.begin(), latestFirst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [line, path] : latestFirst) {
      if (System.LoadTexture(*path)) {
        System.TextureFile = Textures.at(*path).Name;
        LastTextureLoaded = line == LastTextureLine;
        break;
      }
      if (Diagnostics)
        Diagnostics->AddWarning(line, "TextureFile: texture " + Quoted(path->substr(Directory.size())) +
                                          " did not load: " + System.Texture.LastError);
    }
    Textures.clear();
  }

  template <typename Apply>
  void ReadUnsigned(LineCursor& cursor, Apply apply) const {
    if (const auto value = cursor.Unsigned())
      apply(*value);
    else
      Warn("value " + Quoted(cursor.Word()) + " is not an unsigned 32-bit number; left unchanged");
  }
  template <typename Apply>
  void ReadReal(LineCursor& cursor, Apply apply) const {
    if (const auto value = cursor.Real())
      apply(*value);
    else
      Warn("value " + Quoted(cursor.Word()) + " is not a number; left unchanged");
  }
  bool ReadBool(LineCursor& cursor) const {
    const std::string_view word = cursor.Word();
    if (word != "true" && word != "false") Warn("value " + Quoted(word) + " is not true or false; taken as false");
    return word == "true";
  }
  // The reals of the line up to the first that does not parse.
  static std::vector<double> ReadReals(LineCursor& cursor) {
    std::vector<double> reals;
    while (const auto value = cursor.Real()) reals.push_back(*value);
    return reals;
  }
  // Stops of `width` numbers each, the first the life fraction; the line is
  // ignored with a warning unless they all parse and `problem` finds none.
  template <typename Stop, typename MakeStop, typename Apply>
  void ReadStops(LineCursor& cursor, size_t width, const char* form, MakeStop makeStop,
                 std::string (*problem)(const std::vector<Stop>&), Apply apply) const {
    const std::vector<double> reals = ReadReals(cursor);
    if (reals.empty() || reals.size() % width != 0) {
      Warn(std::to_string(reals.size()) + " numbers read; each stop needs " + std::to_string(width) + " (" + form +
           "); line ignored");
      return;
    }
    std::vector<Stop> stops;
    for (size_t i = 0; i < reals.size(); i += width) stops.push_back(makeStop(&reals[i]));
    if (const std::string wrong = problem(stops); !wrong.empty()) {
      Warn(wrong + "; line ignored");
      return;
    }
    apply(std::move(stops));
  }
  // Components that do not parse come from `fallback`; `read` tells how many
  // did. Each real starts where the one before stopped, as a stream reads
  // them ("0x10 5 6" reads 0, then fails at "x10"), and the first that fails
  // ends the numbers of the line.
  static Vec3 ReadComponents(LineCursor& cursor, const Vec3& fallback, int& read) {
    Vec3 v = fallback;
    double* components[3] = {&v.x, &v.y, &v.z};
    read = 0;
    for (double* component : components) {
      const auto value = cursor.Real();
      if (!value) break;
      *component = *value;
      ++read;
    }
    return v;
  }
  Vec3 ReadVector(LineCursor& cursor) {
    int read = 0;
    LastVector = ReadComponents(cursor, LastVector, read);
    if (read < 3)
      Warn("only " + std::to_string(read) + " of 3 numbers read; the rest taken from the vector read before");
    return LastVector;
  }
};

using Handler = void (*)(Reading&, LineCursor&);

struct KeyHandler {
  std::string_view Key;
  Handler Apply;
};

const KeyHandler kHandlers[] = {
    {"NumParticles:", [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.NumParticles = v; }); }},
    {"NumInitialParticles:",
     [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.NumInitialParticles = v; }); }},
    {"MinNewParticles:",
     [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.MinNewParticles = v; }); }},
    {"MaxNewParticles:",
     [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.MaxNewParticles = v; }); }},
    {"DepthSorted:", [](Reading& r, LineCursor& c) { r.System.DepthSorted = r.ReadBool(c); }},
    {"UpdateStep:", [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.SetUpdateStep(v); }); }},
    {"ParticleStartSize:",
     [](Reading& r, LineCursor& c) { r.ReadReal(c, [&](double v) { r.System.ParticleStartSize = v; }); }},
    {"ParticleEndSize:", [](Reading& r, LineCursor& c) { r.ReadReal(c, [&](double v) { r.System.ParticleEndSize = v; }); }},
    {"MaxAge:", [](Reading& r, LineCursor& c) { r.ReadUnsigned(c, [&](uint32_t v) { r.System.MaxAge = v; }); }},
    {"Size:", [](Reading& r, LineCursor& c) { r.System.SetSize(r.ReadVector(c)); }},
    {"GenerationOrigin:",
     [](Reading& r, LineCursor& c) {
       const Vec3 origin = r.ReadVector(c);
       if (r.Diagnostics) r.Diagnostics->GenerationOriginAsRead = origin;
       r.System.SetGenerationOrigin(origin);
     }},
    {"Blend:",
     [](Reading& r, LineCursor& c) {
       const std::string_view word = c.Word();
       if (word != "Additive" && word != "Transparent")
         r.Warn("value " + Quoted(word) + " is not Additive or Transparent; taken as Transparent");
       r.System.SetBlend(word == "Additive" ? BlendMode::Additive : BlendMode::Transparent);
     }},
    {"OrientationType:",
     [](Reading& r, LineCursor& c) {
       const std::string_view word = c.Word();
       if (word == "Camera")
         r.System.OrientationType = OrientationType::Camera;
       else if (word == "Manual")
         r.System.OrientationType = OrientationType::Manual;
       else if (word == "Local")
         r.System.OrientationType = OrientationType::Local;
       else
         r.Warn("value " + Quoted(word) + " is not Camera, Manual or Local; left unchanged");
     }},
    {"OrientationManualDirection:",
     [](Reading& r, LineCursor& c) { r.System.SetOrientationManualDirection(r.ReadVector(c)); }},
    {"UseGenerationVariation:", [](Reading& r, LineCursor& c) { r.System.UseGenerationVariation = r.ReadBool(c); }},
    {"GenerationVariation:", [](Reading& r, LineCursor& c) { r.System.SetGenerationVariation(r.ReadVector(c)); }},
    {"InitialForce:", [](Reading& r, LineCursor& c) { r.System.SetInitialForce(r.ReadVector(c)); }},
    {"InitialVariation:",
     [](Reading& r, LineCursor& c) {
       r.ReadReal(c, [&](double degrees) { r.System.InitialVariation = degrees * DegreesToRadians; });
     }},
    {"UpdateForce:", [](Reading& r, LineCursor& c) { r.System.SetUpdateForce(r.ReadVector(c)); }},
    {"UpdateVariation:",
     [](Reading& r, LineCursor& c) {
       r.ReadReal(c, [&](double degrees) { r.System.UpdateVariation = degrees * DegreesToRadians; });
     }},
    {"UseAttractor:", [](Reading& r, LineCursor& c) { r.System.UseAttractor = r.ReadBool(c); }},
    {"Attractor:", [](Reading& r, LineCursor& c) { r.System.Attractor = r.ReadVector(c); }},
    {"AttractorStrength:",
     [](Reading& r, LineCursor& c) { r.ReadReal(c, [&](double v) { r.System.SetAttractorStrength(v); }); }},
    {"UseLineAttractor:", [](Reading& r, LineCursor& c) { r.System.UseLineAttractor = r.ReadBool(c); }},
    {"LineAttractorLocation:",
     [](Reading& r, LineCursor& c) {
       // The start point falls back like any vector; the end point's
       // components that do not parse are 0.
       int startRead = 0, endRead = 0;
       r.LastVector = Reading::ReadComponents(c, r.LastVector, startRead);
       const Vec3 end = startRead == 3 ? Reading::ReadComponents(c, Vec3{}, endRead) : Vec3{};
       if (startRead + endRead < 6)
         r.Warn("only " + std::to_string(startRead + endRead) +
                " of 6 numbers read; the start point's rest taken from the vector read before, the end point's as 0");
       r.System.SetLineAttractor(r.LastVector, end);
     }},
    {"LineAttractorStrength:",
     [](Reading& r, LineCursor& c) { r.ReadReal(c, [&](double v) { r.System.SetLineAttractorStrength(v); }); }},
    {"TextureFile:",
     [](Reading& r, LineCursor& c) {
       const std::string_view name = c.Trimmed();
       if (!name.empty()) r.NameTexture(name);
     }},
    {"ColorOverLife:",
     [](Reading& r, LineCursor& c) {
       r.ReadStops<ColorStop>(
           c, 5, "f r g b a", [](const double* v) { return ColorStop{v[0], v[1], v[2], v[3], v[4]}; },
           ColorStopsProblem, [&](std::vector<ColorStop> stops) { r.System.Appearance.ColorOverLife = std::move(stops); });
     }},
    {"SizeOverLife:",
     [](Reading& r, LineCursor& c) {
       r.ReadStops<SizeStop>(
           c, 2, "f m", [](const double* v) { return SizeStop{v[0], v[1]}; }, SizeStopsProblem,
           [&](std::vector<SizeStop> stops) { r.System.Appearance.SizeOverLife = std::move(stops); });
     }},
    {"Flipbook:",
     [](Reading& r, LineCursor& c) {
       const auto columns = c.Unsigned();
       const auto rows = columns ? c.Unsigned() : std::nullopt;
       const auto rate = rows ? c.Real() : std::nullopt;
       if (!rate) return r.Warn("needs columns, rows and frames per second; line ignored");
       const FlipbookGrid flipbook{*columns, *rows, *rate};
       if (const std::string wrong = FlipbookProblem(flipbook); !wrong.empty()) return r.Warn(wrong + "; line ignored");
       r.System.Appearance.Flipbook = flipbook;
     }},
    {"FlipbookRandomStart:", [](Reading& r, LineCursor& c) { r.System.Appearance.FlipbookRandomStart = r.ReadBool(c); }},
    {"Spin:",
     [](Reading& r, LineCursor& c) {
       const std::vector<double> reals = Reading::ReadReals(c);
       if (reals.size() < 4) {
         return r.Warn(std::to_string(reals.size()) +
                       " of 4 numbers read (start angles and speeds, from and to); line ignored");
       }
       const SpinRange spin{reals[0], reals[1], reals[2], reals[3]};
       if (const std::string wrong = SpinProblem(spin); !wrong.empty()) return r.Warn(wrong + "; line ignored");
       r.System.Appearance.Spin = spin;
     }},
};

void ApplyLine(Reading& reading, std::string_view line) {
  LineCursor cursor(line);
  const std::string_view word = cursor.Word();
  if (word.empty()) return;
  for (const KeyHandler& handler : kHandlers) {
    if (handler.Key != word) continue;
    reading.Key = handler.Key;
    if (reading.Diagnostics) reading.Diagnostics->KeyLines[std::string(handler.Key)] = reading.Line;
    handler.Apply(reading, cursor);
    return;
  }
  if (reading.Diagnostics)
    reading.Diagnostics->AddWarning(reading.Line, "unknown key " + Quoted(word) + "; line ignored");
}

std::string TooLarge() { return "file larger than " + std::to_string(kMaxEffectFileBytes >> 20) + " MiB"; }

bool Refuse(ParticleSystem& system, EffectFileDiagnostics* diagnostics, std::string reason) {
  system.ResetToDefaults();
  if (diagnostics) diagnostics->Error = std::move(reason);
  return false;
}

bool ReadEffect(ParticleSystem& system, LineReader& lines, const std::string& directory,
                EffectFileDiagnostics* diagnostics) {
  std::string line;
  // Line 1 is the magic and nothing else of it is read.
  if (!lines.Next(line) || line.compare(0, 4, "PFXA") != 0) {
    if (lines.Failed()) return Refuse(system, diagnostics, std::strerror(errno));
    return Refuse(system, diagnostics, "not an effect file: it does not begin with PFXA");
  }
  Reading reading{system, directory, diagnostics, Vec3{}, 1, {}, {}, 0, {}, false};
  while (lines.Next(line)) {
    ++reading.Line;
    ApplyLine(reading, line);
  }
  if (lines.Failed()) return Refuse(system, diagnostics, std::strerror(errno));
  reading.ResolveTextures();
  if (diagnostics && reading.LastTextureLine != 0 && !reading.LastTextureLoaded) {
    diagnostics->TextureNotLoaded = reading.LastTextureName;
  }
  return true;
}

}  // namespace

void EffectFileDiagnostics::AddWarning(int line, std::string text) {
  // Texture warnings come after the lines are read; they go in file order.
  const auto place = std::upper_bound(Warnings.begin(), Warnings.end(), line,
                                      [](int line, const Warning& warning) { return line < warning.Line; });
  if (place == Warnings.end() && Warnings.size() == kKeptWarnings) {
    ++OmittedWarnings;
    return;
  }
  Warnings.insert(place, {line, std::move(text)});
  if (Warnings.size() > kKeptWarnings) {
    Warnings.pop_back();
    ++OmittedWarnings;
  }
}

bool LoadEffectText(ParticleSystem& system, std::string_view bytes, const std::string& directory,
                    EffectFileDiagnostics* diagnostics) {
  system.ResetToDefaults();
  size_t offset = 0;
  LineReader lines([&](char* buffer, size_t size) -> long {
    const size_t count = std::min(size, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, count);
    offset += count;
    return static_cast<long>(count);
  });
  return ReadEffect(system, lines, directory, diagnostics);
}

bool LoadEffectFile(ParticleSystem& system, const std::string& path, EffectFileDiagnostics* diagnostics) {
  const std::string directory = EffectDirectory(path);
  // Only regular files: a FIFO or a device could block or never end.
  // O_NONBLOCK keeps the open itself from waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Refuse(system, diagnostics, std::strerror(errno));
  std::string refusal;
  struct stat info;
  if (::fstat(fd, &info) != 0)
    refusal = std::strerror(errno);
  else if (S_ISDIR(info.st_mode))
    refusal = std::strerror(EISDIR);
  else if (!S_ISREG(info.st_mode))
    refusal = "not a regular file";
  else if (static_cast<uint64_t>(info.st_size) > kMaxEffectFileBytes)
    refusal = TooLarge();
  if (!refusal.empty()) {
    ::close(fd);
    return Refuse(system, diagnostics, std::move(refusal));
  }
  system.ResetToDefaults();
  // The size is counted as well, for a file that grows while it is read.
  size_t total = 0;
  bool grewTooLarge = false;
  LineReader lines([fd, &total, &grewTooLarge](char* buffer, size_t size) -> long {
    for (;;) {
      const ssize_t count = ::read(fd, buffer, size);
      if (count < 0 && errno == EINTR) continue;
      if (count > 0 && (total += static_cast<size_t>(count)) > kMaxEffectFileBytes) {
        grewTooLarge = true;
        return -1;
      }
      return static_cast<long>(count);
    }
  });
  bool loaded = ReadEffect(system, lines, directory, diagnostics);
  if (grewTooLarge) loaded = Refuse(system, diagnostics, TooLarge());
  ::close(fd);
  return loaded;
}

bool LoadEffectFile(ParticleSystem& system, const std::string& path) { return LoadEffectFile(system, path, nullptr); }
