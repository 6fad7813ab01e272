#pragma once
// An effect file names its texture (TextureFile:) relative to its own folder.
// Saving an effect into another folder, or after its texture came from
// elsewhere, must keep that name leading to the texture in use: this decides
// the name to write and whether the texture needs a copy beside the effect,
// and writes the copy together with the effect.

#include <string>

class ParticleSystem;

struct TextureForSave {
  enum class Need {
    Nothing,   // no texture, or the name finds the texture in use
    Copy,      // nothing of that name beside the effect: copy the texture there
    Replace,   // a different file of that name is there: a copy replaces it
    Lost,      // the texture's file cannot be read any more: nothing to copy
  };
  Need What = Need::Nothing;
  // The name for the TextureFile: line: the effect's own when it still
  // finds the texture (folder part and all), else the file name alone.
  std::string Name;
  // The file the texture in use was read from, and where Name leads from
  // the effect's folder.
  std::string Source;
  std::string Destination;
  // Lost: why the texture's file cannot be read.
  std::string Error;
};

// What saving an effect at `effectPath` needs for its texture: `name` is the
// effect's TextureFile, `source` the file its image was read from (empty
// when it has none).
TextureForSave PlanTextureForSave(const std::string& name, const std::string& source,
                                  const std::string& effectPath);

// Whether `a` and `b` are one file or two files with the same bytes.
bool SameFileContent(const std::string& a, const std::string& b);

// SaveEffectFile that also copies the file `copyFrom` to `copyTo` as
// carefully: both new files are complete on disk before either replaces
// what was there, the texture first, so the effect never names a texture
// half copied. False, with the reason in `why` (after "Texture <file
// name>: " when the copy failed); a failure before the texture's rename
// changes neither file. Without `copyFrom`, SaveEffectFile alone.
bool SaveEffectWithTexture(const ParticleSystem& system, const std::string& path,
                           const std::string& copyFrom, const std::string& copyTo, std::string* why);
