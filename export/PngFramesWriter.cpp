/*
 * Writes each frame as its own PNG, in two stages. Add encodes into a staged temporary file, and
 * Finish commits them all under their final names. Until Finish has succeeded, the destructor
 * undoes what was done, using the lists of staged files, committed paths and created folders.
 */
#include "export/PngFramesWriter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "effectfile/StagedFile.h"
#include "image/PngWriter.h"

namespace fs = std::filesystem;

namespace {

class PngFramesWriter : public FrameWriter {
 public:
  explicit PngFramesWriter(const ExportSettings& settings) : Settings(settings) {}

  ~PngFramesWriter() override {
    if (Finished) return;
    // The staged files go first, since rmdir below succeeds only on an empty folder.
    Staged.clear();
    for (const std::string& path : Committed) ::unlink(path.c_str());
    // Only folders this export made, deepest first, and only when empty.
    for (auto it = CreatedFolders.rbegin(); it != CreatedFolders.rend(); ++it) ::rmdir(it->c_str());
  }

  bool MakeFolder(std::string* error) {
    const fs::path folder = fs::path(Settings.Output);
    std::vector<fs::path> missing;
    // Collects missing folders from the innermost outwards. A relative path ends at an empty
    // parent, while a root is its own parent and needs the break.
    for (fs::path p = folder.lexically_normal(); !p.empty(); p = p.parent_path()) {
      std::error_code ignored;
      if (fs::exists(p, ignored)) break;
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      std::error_code code;
      // With a trailing slash "a/b/" is listed as "a/b/" and "a/b". The second creation finds the
      // folder there and returns false without an error, so it is recorded once.
      if (fs::create_directory(*it, code)) CreatedFolders.push_back(it->string());
      if (code) {
        if (error) *error = "cannot create the folder " + it->string() + ": " + code.message();
        return false;
      }
    }
    std::error_code code;
    // Catches an output that already exists as a plain file, for which nothing was missing above.
    if (!fs::is_directory(folder, code)) {
      if (error) *error = Settings.Output + " is not a folder";
      return false;
    }
    return true;
  }

  bool Add(const FrameImage& frame, std::string* error) override {
    // Numbers start at 1 and follow the frames staged so far.
    const std::string target = (fs::path(Settings.Output) / FrameFileName(Staged.size() + 1)).string();
    StagedFile file;
    if (!file.Open(target, error)) return false;
    if (!WritePng(file.TemporaryPath(), frame.Pixels, Settings.Width, Settings.Height, frame.Channels, error)) {
      return false;
    }
    if (!file.Finish(error)) return false;
    Staged.push_back(std::move(file));
    return true;
  }

  bool Finish(std::string* error, const std::function<bool()>& /*cancelled*/) override {
    for (StagedFile& file : Staged) {
      const std::string target = file.Target();
      // A failure halfway leaves Finished false, so the destructor also removes the files already
      // committed.
      if (!file.Commit(error)) return false;
      Committed.push_back(target);
    }
    Finished = true;
    return true;
  }

 private:
  ExportSettings Settings;
  std::vector<StagedFile> Staged;
  std::vector<std::string> Committed;
  std::vector<std::string> CreatedFolders;
  bool Finished = false;
};

}  // namespace

std::string FrameFileName(uint32_t frame) {
  char name[32];
  // Four digits are a minimum: 12 gives frame0012.png, 100000 gives frame100000.png.
  std::snprintf(name, sizeof name, "frame%04u.png", static_cast<unsigned>(frame));
  return name;
}

std::unique_ptr<FrameWriter> OpenPngFramesWriter(const ExportSettings& settings, std::string* error) {
  auto writer = std::make_unique<PngFramesWriter>(settings);
  if (!writer->MakeFolder(error)) return nullptr;
  return writer;
}
