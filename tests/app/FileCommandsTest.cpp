// The file commands over the document without a display: what a failed
// open, a cancelled Save As and a failed save leave, the save question, and
// what goes into the recent-file list. Real effect files in a temporary
// folder; the user's answers come from a script.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CQuasmirDoc.h"
#include "app/core/FileCommands.h"
#include "effectfile/EffectFile.h"
#include "app/core/LargePool.h"
#include "sim/AvailableMemory.h"
#include "sim/NewDocumentEffect.h"
#include "sim/Random.h"
#include "sim/StateFingerprint.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kExamples = VORNIDAX_EXAMPLES;
const std::string kData = VORNIDAX_TEST_DATA;

using Answer = FileCommandHost::Answer;
using Purpose = FileCommandHost::FileChoice::Purpose;

// Answers from a queue (a question left unanswered is cancelled) and
// records everything it was asked and told.
class ScriptedHost : public FileCommandHost {
 public:
  std::deque<Answer> Answers;
  std::deque<std::optional<std::string>> Files;

  std::vector<std::string> Questions;
  std::vector<FileChoice> Choices;
  std::vector<std::string> Messages;
  std::vector<std::string> Statuses;
  int Shown = 0;
  std::vector<std::string> Saved;
  std::vector<std::string> RecentUsed;
  std::vector<std::string> RecentFailed;

  Answer Ask(const std::string& question, bool cancel) override {
    Questions.push_back(question + (cancel ? " [Yes No Cancel]" : " [Yes No]"));
    return Next(Answers, Answer::Cancel);
  }
  std::optional<std::string> ChooseFile(const FileChoice& choice) override {
    Choices.push_back(choice);
    return Next(Files, std::optional<std::string>());
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
  void DocumentShown() override { ++Shown; }
  void DocumentSaved(const std::string& path) override { Saved.push_back(path); }
  void RecentFileUsed(const std::string& path) override { RecentUsed.push_back(path); }
  void RecentFileFailed(const std::string& path) override { RecentFailed.push_back(path); }

 private:
  template <typename T>
  static T Next(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    T next = queue.front();
    queue.pop_front();
    return next;
  }
};

// Everything of the document a failed command must leave as it was.
struct DocumentState {
  std::string Text;
  std::string TextureFile;
  std::vector<uint8_t> Image;
  size_t PoolSize;
  std::string Path, Title;
  bool Modified;

  static DocumentState Of(const CQuasmirDoc& doc) {
    const ParticleSystem& effect = doc.m_particleSystem;
    const GLTexture& image = effect.Texture;
    const size_t bytes = static_cast<size_t>(image.Width) * image.Height * image.BytesPerPixel;
    return {FormatEffectText(effect),
            effect.TextureFile,
            image.Empty() ? std::vector<uint8_t>() : std::vector<uint8_t>(image.Pixels.get(), image.Pixels.get() + bytes),
            effect.PoolSize(),
            doc.GetPathName(),
            doc.GetTitle(),
            doc.IsModified()};
  }
  bool operator==(const DocumentState&) const = default;
};

struct FileCommandsFixture : ::testing::Test {
  TempDir dir;
  CQuasmirDoc doc;
  ScriptedHost host;
  FileCommands files{doc, host};

  // A copy of the example `name` and its texture in the test's folder.
  std::string CopyExample(const std::string& name, const std::string& texture) {
    std::filesystem::copy_file(kExamples + "/" + texture, dir / texture,
                               std::filesystem::copy_options::overwrite_existing);
    WriteFileBytes(dir / name, ReadFileBytes(kExamples + "/" + name));
    return dir / name;
  }
  // The example fire.vpe, open and then edited.
  std::string OpenEditedFire() {
    const std::string fire = CopyExample("fire.vpe", "flame.ppm");
    EXPECT_TRUE(files.OpenDocumentFile(fire));
    EXPECT_TRUE(doc.RestartEffect());
    doc.m_particleSystem.ParticleStartSize = 3.25;
    doc.SetModifiedFlag(true);
    return fire;
  }
};

TEST_F(FileCommandsFixture, OpenTakesTheEffectOverExactlyAsReadingTheFileDoes) {
  // The document held another effect with a texture before each open.
  for (const char* name : {"burst.vpe", "fire.vpe", "fountain.vpe", "smoke.vpe", "snow.vpe", "vortex.vpe"}) {
    SCOPED_TRACE(name);
    const std::string path = kExamples + "/" + name;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ParticleSystem read;
    ASSERT_TRUE(LoadEffectFile(read, path));
    EXPECT_EQ(FormatEffectText(doc.m_particleSystem), FormatEffectText(read));
    EXPECT_EQ(doc.m_particleSystem.TextureFile, read.TextureFile);
    ASSERT_FALSE(doc.m_particleSystem.Texture.Empty());
    const GLTexture& a = doc.m_particleSystem.Texture;
    const GLTexture& b = read.Texture;
    ASSERT_EQ(a.Width * a.Height * a.BytesPerPixel, b.Width * b.Height * b.BytesPerPixel);
    EXPECT_EQ(std::memcmp(a.Pixels.get(), b.Pixels.get(), static_cast<size_t>(a.Width) * a.Height * a.BytesPerPixel), 0);
    // Every parameter and derived quantity bit for bit: both play the same.
    const uint32_t start = GetRandomState();
    std::vector<uint64_t> played[2];
    ParticleSystem* systems[2] = {&doc.m_particleSystem, &read};
    for (int i = 0; i < 2; ++i) {
      SetRandomState(start);
      systems[i]->SetViewOrientation(Vec3(-40, 0, 0), Vec3(0, 1, 0));
      ASSERT_TRUE(systems[i]->Restart());
      for (int update = 0; update < 40; ++update) {
        systems[i]->Update(50);
        played[i].push_back(StateFingerprint(*systems[i]));
      }
    }
    EXPECT_EQ(played[0], played[1]);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), name);
    EXPECT_FALSE(doc.IsModified());
  }
}

TEST_F(FileCommandsFixture, FailedOpenLeavesTheDocumentAsItWas) {
  const std::string fire = OpenEditedFire();
  std::filesystem::create_directory(dir / "folder.vpe");
  WriteFileBytes(dir / "not-an-effect.vpe", "hello\nNumParticles: 5\n");
  WriteFileBytes(dir / "empty.vpe", "");
  WriteFileBytes(dir / "image.vpe", ReadFileBytes(kData + "/images/im_5x3.ppm"));
  const DocumentState before = DocumentState::Of(doc);
  const int shown = host.Shown;
  // The message says why on its second line.
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"not-an-effect.vpe", "Not an effect file: it does not begin with PFXA"},
      {"empty.vpe", "Not an effect file: it does not begin with PFXA"},
      {"folder.vpe", "Is a directory"},
      {"missing.vpe", "No such file or directory"},
      {"image.vpe", "Not an effect file: it does not begin with PFXA"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    host.Answers = {Answer::No};  // do not save the edited fire.vpe
    host.Messages.clear();
    EXPECT_FALSE(files.OpenDocumentFile(path));
    EXPECT_EQ(host.Messages, std::vector<std::string>{"Unable to open " + path + "\n" + why});
    EXPECT_TRUE(DocumentState::Of(doc) == before);
    EXPECT_EQ(host.Shown, shown);
  }
  // A recent-file entry that fails leaves the list; one whose question was
  // cancelled stays.
  host.RecentUsed.clear();
  host.Answers = {Answer::Cancel};
  files.OnOpenRecentFile(dir / "missing.vpe");
  EXPECT_TRUE(host.RecentFailed.empty());
  host.Answers = {Answer::No};
  files.OnOpenRecentFile(dir / "missing.vpe");
  EXPECT_EQ(host.RecentFailed, std::vector<std::string>{dir / "missing.vpe"});
  EXPECT_TRUE(host.RecentUsed.empty());
  EXPECT_TRUE(DocumentState::Of(doc) == before);
  // Saving afterwards writes the document's own effect.
  EXPECT_TRUE(files.OnFileSave());
  EXPECT_EQ(ReadFileBytes(fire), before.Text);
}

TEST_F(FileCommandsFixture, SaveQuestionComesBeforeNewOpenAndCancelStopsThem) {
  const std::string fire = OpenEditedFire();
  const DocumentState edited = DocumentState::Of(doc);
  host.Answers = {Answer::Cancel};
  files.OnFileNew();
  EXPECT_EQ(host.Questions, std::vector<std::string>{"Save changes to fire.vpe? [Yes No Cancel]"});
  EXPECT_TRUE(DocumentState::Of(doc) == edited);
  // Yes saves first; No drops the edit.
  host.Answers = {Answer::Yes};
  EXPECT_TRUE(files.OpenDocumentFile(CopyExample("snow.vpe", "snowflake.tga")));
  EXPECT_EQ(ReadFileBytes(fire), edited.Text);
  EXPECT_EQ(doc.GetTitle(), "snow.vpe");
  doc.SetModifiedFlag(true);
  host.Answers = {Answer::No};
  files.OnFileNew();
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_particleSystem.NumParticles, 300u);
  EXPECT_EQ(host.Questions.size(), 3u);
}

TEST_F(FileCommandsFixture, CancelledSaveAsChangesNothing) {
  doc.OnNewDocument();
  doc.SetModifiedFlag(true);
  const DocumentState before = DocumentState::Of(doc);
  EXPECT_FALSE(files.OnFileSaveAs());
  // Save of an Untitled document asks for a name too; Open with Yes to the
  // question then stops with the document as it was.
  EXPECT_FALSE(files.OnFileSave());
  host.Files = {dir / "snow.vpe"};
  host.Answers = {Answer::Yes};
  CopyExample("snow.vpe", "snowflake.tga");
  files.OnFileOpen();
  ASSERT_EQ(host.Choices.size(), 4u);
  EXPECT_EQ(host.Choices[0].Kind, Purpose::SaveEffect);
  EXPECT_EQ(host.Choices[0].FileName, "Untitled.vpe");
  EXPECT_EQ(host.Choices[1].Kind, Purpose::SaveEffect);
  EXPECT_EQ(host.Choices[2].Kind, Purpose::OpenEffect);
  EXPECT_EQ(host.Choices[3].Kind, Purpose::SaveEffect);
  EXPECT_TRUE(DocumentState::Of(doc) == before);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_TRUE(host.Saved.empty());
  EXPECT_TRUE(host.RecentUsed.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2);  // snow and its texture
}

TEST_F(FileCommandsFixture, FailedSaveKeepsThePathTheFlagAndTheFile) {
  const std::string fire = OpenEditedFire();
  const std::string original = ReadFileBytes(fire);
  const DocumentState before = DocumentState::Of(doc);
  host.RecentUsed.clear();
  std::filesystem::create_directory(dir / "folder.vpe");
  const std::pair<std::string, std::string> cases[] = {
      {"/proc/vornidax-cannot-be-here.vpe", "No such file or directory"},
      {dir / "no-such-folder/fire.vpe", "No such file or directory"},
      {dir / "folder.vpe", "Is a directory"},
  };
  for (const auto& [target, why] : cases) {
    SCOPED_TRACE(target);
    host.Messages.clear();
    host.Files = {target};
    EXPECT_FALSE(files.OnFileSaveAs());
    EXPECT_EQ(host.Messages, std::vector<std::string>{"Unable to save " + target + "\n" + why});
    EXPECT_TRUE(DocumentState::Of(doc) == before);
  }
  EXPECT_TRUE(host.Saved.empty());
  EXPECT_TRUE(host.RecentUsed.empty());
  EXPECT_EQ(ReadFileBytes(fire), original);
}

TEST_F(FileCommandsFixture, OpensAndSavesGoToTheRecentFilesAndDialogsStartAtTheDocument) {
  const std::string fire = OpenEditedFire();
  EXPECT_EQ(host.RecentUsed, std::vector<std::string>{fire});
  // Save As proposes the document's own name in its folder; a name without
  // an extension gets ".vpe".
  host.Files = {dir / "copy"};
  EXPECT_TRUE(files.OnFileSaveAs());
  ASSERT_EQ(host.Choices.size(), 1u);
  EXPECT_EQ(host.Choices[0].Folder, dir.Path.string() + "/");
  EXPECT_EQ(host.Choices[0].FileName, "fire.vpe");
  EXPECT_EQ(doc.GetPathName(), dir / "copy.vpe");
  EXPECT_EQ(doc.GetTitle(), "copy.vpe");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(host.Saved, std::vector<std::string>{dir / "copy.vpe"});
  EXPECT_EQ(host.RecentUsed, (std::vector<std::string>{fire, dir / "copy.vpe"}));
  // Open: a name without an extension means the .vpe file unless a file has
  // that very name; relative names are made absolute.
  host.Files = {dir / "fire"};
  files.OnFileOpen();
  EXPECT_EQ(host.Choices.back().Kind, Purpose::OpenEffect);
  EXPECT_EQ(host.Choices.back().Folder, dir.Path.string() + "/");
  EXPECT_EQ(doc.GetPathName(), fire);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path);
  EXPECT_TRUE(files.OpenDocumentFile("./sub/../copy.vpe"));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(doc.GetPathName(), dir / "copy.vpe");
  EXPECT_EQ(host.RecentUsed, (std::vector<std::string>{fire, dir / "copy.vpe", fire, dir / "copy.vpe"}));
  EXPECT_TRUE(host.RecentFailed.empty());
  EXPECT_EQ(host.Shown, 3);
}

TEST_F(FileCommandsFixture, AnEffectWhoseTextureIsMissingOpensAndSaysSo) {
  WriteFileBytes(dir / "fire.vpe", ReadFileBytes(kExamples + "/fire.vpe"));
  EXPECT_TRUE(files.OpenDocumentFile(dir / "fire.vpe"));
  EXPECT_EQ(host.Statuses, std::vector<std::string>{"Unable to load texture flame.ppm"});
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(doc.m_particleSystem.TextureFile, "");
  EXPECT_FALSE(doc.IsModified());
  CopyExample("fire.vpe", "flame.ppm");
  EXPECT_TRUE(files.OpenDocumentFile(dir / "fire.vpe"));
  EXPECT_EQ(host.Statuses.size(), 1u);
}

// Whatever the folder saved to, the file's texture name finds the texture in
// use: Save As elsewhere, a texture from another folder, the first save of
// an Untitled effect copy it beside the effect; a name with a folder part
// stays while it still finds it.
TEST_F(FileCommandsFixture, SavesKeepTheTextureFoundFromTheFolderSavedTo) {
  const std::string fire = CopyExample("fire.vpe", "flame.ppm");
  std::filesystem::create_directories(dir.Path / "other");
  std::filesystem::create_directories(dir.Path / "fx/sub");
  std::filesystem::copy_file(kExamples + "/snowflake.tga", dir / "fx/sub/t.tga");
  std::string text = ReadFileBytes(kExamples + "/snow.vpe");
  text.replace(text.find("snowflake.tga"), 13, "sub/t.tga");
  WriteFileBytes(dir / "fx/snow.vpe", text);
  // The texture a saved file finds when it is opened again.
  auto textureOf = [](const std::string& path) {
    ParticleSystem effect;
    EffectFileDiagnostics diagnostics;
    EXPECT_TRUE(LoadEffectFile(effect, path, &diagnostics));
    EXPECT_EQ(diagnostics.TextureNotLoaded, "");
    return ReadFileBytes(effect.TextureSource);
  };
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string savedAs;  // by Save As; empty: Save
    std::string textureLine;
    std::string status;  // "" when nothing was copied
    std::string textureFrom;
  } cases[] = {
      {"Save As into another folder", [&] { ASSERT_TRUE(files.OpenDocumentFile(fire)); }, dir / "other/fire.vpe",
       "flame.ppm", "Copied flame.ppm beside fire.vpe", kExamples + "/flame.ppm"},
      {"Save after Set Texture from elsewhere", [&] { ASSERT_TRUE(doc.SetTexture(kExamples + "/spark.bmp")); }, "",
       "spark.bmp", "Copied spark.bmp beside fire.vpe", kExamples + "/spark.bmp"},
      {"Save again: found beside it", nullptr, "", "spark.bmp", "", kExamples + "/spark.bmp"},
      {"the first save of an Untitled effect",
       [&] {
         files.OnFileNew();
         ASSERT_TRUE(doc.SetTexture(kExamples + "/wisp.bmp"));
       },
       dir / "other/new.vpe", "wisp.bmp", "Copied wisp.bmp beside new.vpe", kExamples + "/wisp.bmp"},
      {"a folder part that finds it", [&] { ASSERT_TRUE(files.OpenDocumentFile(dir / "fx/snow.vpe")); }, "",
       "sub/t.tga", "", kExamples + "/snowflake.tga"},
      {"Save As beside it", nullptr, dir / "fx/copy.vpe", "sub/t.tga", "", kExamples + "/snowflake.tga"},
      {"a folder part that does not", nullptr, dir / "other/snow.vpe", "t.tga", "Copied t.tga beside snow.vpe",
       kExamples + "/snowflake.tga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.prepare) c.prepare();
    host.Statuses.clear();
    host.Files = {c.savedAs};
    EXPECT_TRUE(c.savedAs.empty() ? files.OnFileSave() : files.OnFileSaveAs());
    EXPECT_TRUE(host.Questions.empty());
    const std::string saved = doc.GetPathName();
    EXPECT_NE(ReadFileBytes(saved).find("\r\nTextureFile: " + c.textureLine + "\r\n"), std::string::npos);
    EXPECT_EQ(doc.m_particleSystem.TextureFile, c.textureLine);
    EXPECT_EQ(textureOf(saved), ReadFileBytes(c.textureFrom));
    EXPECT_EQ(host.Statuses, c.status.empty() ? std::vector<std::string>() : std::vector<std::string>{c.status});
  }
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "other/sub"));
}

// A different file of the texture's name beside the effect is replaced only
// when the user says so; No saves the effect and leaves that file alone,
// Cancel saves nothing.
TEST_F(FileCommandsFixture, ADifferentTextureOfThatNameIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string fire = CopyExample("fire.vpe", "flame.ppm");
  std::filesystem::create_directories(dir.Path / "other");
  const std::string target = dir / "other/fire.vpe";
  const std::string theirs = dir / "other/flame.ppm";
  WriteFileBytes(theirs, "P6 another flame");
  ASSERT_TRUE(files.OpenDocumentFile(fire));
  const std::string question = "fire.vpe's texture flame.ppm differs from the file of that name in " +
                               (dir / "other") + ". Replace it? [Yes No Cancel]";
  const struct {
    Answer answer;
    bool saved;
    std::string flameThere;
  } cases[] = {
      {Answer::Cancel, false, "P6 another flame"},
      {Answer::No, true, "P6 another flame"},
      {Answer::Yes, true, ReadFileBytes(kExamples + "/flame.ppm")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    host.Questions.clear();
    host.Statuses.clear();
    host.Answers = {c.answer};
    host.Files = {target};
    EXPECT_EQ(files.OnFileSaveAs(), c.saved);
    EXPECT_EQ(host.Questions, std::vector<std::string>{question});
    EXPECT_EQ(std::filesystem::exists(target), c.saved);
    EXPECT_EQ(doc.GetPathName(), c.saved ? target : fire);
    EXPECT_EQ(ReadFileBytes(theirs), c.flameThere);
    EXPECT_EQ(host.Statuses.size(), c.answer == Answer::Yes ? 1u : 0u);
  }
  // Once it is the same file, saving asks nothing.
  host.Questions.clear();
  EXPECT_TRUE(files.OnFileSave());
  EXPECT_TRUE(host.Questions.empty());
  // A copy that cannot be made: nothing is saved, and the message says why.
  std::filesystem::remove(theirs);
  std::filesystem::create_directory(theirs);
  const std::string before = ReadFileBytes(target);
  ASSERT_TRUE(doc.SetTexture(kExamples + "/flame.ppm"));
  host.Answers = {Answer::Yes};
  EXPECT_FALSE(files.OnFileSave());
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Unable to save " + target + "\nTexture flame.ppm: Is a directory"});
  EXPECT_EQ(ReadFileBytes(target), before);
  EXPECT_EQ(doc.m_particleSystem.TextureFile, "flame.ppm");
}

// An effect whose pool would take more than a quarter of the memory
// available (here about 60 %) is opened only once the user agreed; nothing
// is allocated until the view restarts the effect.
TEST_F(FileCommandsFixture, AnEffectWithAVeryLargePoolAsksFirst) {
  const uint64_t available = AvailableMemoryBytes();
  const uint64_t perSlot = PoolBytesNeeded(uint64_t{1} << 20) >> 20;
  const uint64_t slots = available / 10 * 6 / perSlot;
  if (slots > UINT32_MAX) GTEST_SKIP() << "more memory than a pool can ask for";
  ParticleSystem effect;
  ApplyNewDocumentEffect(effect);
  effect.NumParticles = static_cast<uint32_t>(slots);
  ASSERT_TRUE(SaveEffectFile(effect, dir / "large.vpe"));
  const std::string fire = OpenEditedFire();
  host.RecentUsed.clear();
  doc.SetModifiedFlag(false);
  const DocumentState before = DocumentState::Of(doc);
  // No: the document stays, and the entry stays in the recent files.
  host.Answers = {Answer::No};
  files.OnOpenRecentFile(dir / "large.vpe");
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions[0].rfind("The effect's " + std::to_string(slots) + " particles need ", 0), 0u)
      << host.Questions[0];
  EXPECT_NE(host.Questions[0].find(" [Yes No]"), std::string::npos);
  EXPECT_TRUE(DocumentState::Of(doc) == before);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_TRUE(host.RecentFailed.empty());
  EXPECT_TRUE(host.RecentUsed.empty());
  // Yes: it opens.
  host.Answers = {Answer::Yes};
  EXPECT_TRUE(files.OpenDocumentFile(dir / "large.vpe"));
  EXPECT_EQ(doc.m_particleSystem.NumParticles, slots);
  EXPECT_EQ(doc.m_particleSystem.PoolSize(), 0u);
}

}  // namespace
