// Saving an effect keeps its texture name leading to the texture in use:
// what a save into each kind of folder needs, and the save that copies the
// texture with the effect. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "effectfile/EffectFile.h"
#include "effectfile/TextureBeside.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"
#include "tests/support/TempDir.h"

namespace {

using Need = TextureForSave::Need;

// The texture in use is fx/sub/t.tga; each case prepares the folder `out`
// and plans a save of out/x.vpe.
struct TextureBeside : ::testing::Test {
  TempDir dir;
  const std::string texture = "texture bytes";
  std::string source;
  void SetUp() override {
    std::filesystem::create_directories(dir.Path / "fx/sub");
    std::filesystem::create_directories(dir.Path / "out");
    source = dir / "fx/sub/t.tga";
    WriteFileBytes(source, texture);
  }
};

TEST_F(TextureBeside, PlansTheNameAndTheCopyForEachFolder) {
  const struct {
    const char* name;
    std::function<void(TempDir&)> prepare;
    std::string effect;  // saved as, below the test's folder
    std::string textureName;
    Need need;
    std::string written;     // the name the effect gets
    std::string destination;  // where it leads, below the test's folder
  } cases[] = {
      {"beside the file it came from", nullptr, "fx/x.vpe", "sub/t.tga", Need::Nothing, "sub/t.tga", "fx/sub/t.tga"},
      {"a folder part that still finds it",
       [](TempDir& d) {
         std::filesystem::create_directory(d.Path / "out/sub");
         WriteFileBytes(d / "out/sub/t.tga", "texture bytes");
       },
       "out/x.vpe", "sub/t.tga", Need::Nothing, "sub/t.tga", "out/sub/t.tga"},
      {"a link to the texture", [](TempDir& d) { std::filesystem::create_symlink(d / "fx/sub/t.tga", d / "out/t.tga"); },
       "out/x.vpe", "sub/t.tga", Need::Nothing, "t.tga", "out/t.tga"},
      {"the same bytes beside it", [](TempDir& d) { WriteFileBytes(d / "out/t.tga", "texture bytes"); }, "out/x.vpe",
       "sub/t.tga", Need::Nothing, "t.tga", "out/t.tga"},
      {"nothing of that name", nullptr, "out/x.vpe", "sub/t.tga", Need::Copy, "t.tga", "out/t.tga"},
      {"a name written on Windows", nullptr, "out/x.vpe", "sub\\t.tga", Need::Copy, "t.tga", "out/t.tga"},
      {"a different file", [](TempDir& d) { WriteFileBytes(d / "out/t.tga", "texture bytez"); }, "out/x.vpe",
       "sub/t.tga", Need::Replace, "t.tga", "out/t.tga"},
      {"a longer file", [](TempDir& d) { WriteFileBytes(d / "out/t.tga", "texture bytes and more"); }, "out/x.vpe",
       "sub/t.tga", Need::Replace, "t.tga", "out/t.tga"},
      {"a folder of that name", [](TempDir& d) { std::filesystem::create_directory(d.Path / "out/t.tga"); },
       "out/x.vpe", "sub/t.tga", Need::Replace, "t.tga", "out/t.tga"},
      {"the texture's file is gone", [](TempDir& d) { std::filesystem::remove(d / "fx/sub/t.tga"); }, "out/x.vpe",
       "sub/t.tga", Need::Lost, "sub/t.tga", "out/sub/t.tga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    std::filesystem::create_directories(fresh.Path / "fx/sub");
    std::filesystem::create_directories(fresh.Path / "out");
    WriteFileBytes(fresh / "fx/sub/t.tga", texture);
    if (c.prepare) c.prepare(fresh);
    const TextureForSave plan = PlanTextureForSave(c.textureName, fresh / "fx/sub/t.tga", fresh / c.effect);
    EXPECT_EQ(plan.What, c.need);
    EXPECT_EQ(plan.Name, c.written);
    EXPECT_EQ(plan.Destination, fresh / c.destination);
    EXPECT_EQ(plan.Source, fresh / "fx/sub/t.tga");
    EXPECT_EQ(plan.Error.empty(), c.need != Need::Lost) << plan.Error;
  }
  // No texture: nothing to do, whatever the folder.
  const TextureForSave none = PlanTextureForSave("", "", dir / "out/x.vpe");
  EXPECT_EQ(none.What, Need::Nothing);
  EXPECT_EQ(none.Name, "");
}

TEST_F(TextureBeside, SavesTheEffectWithTheCopyOrNeither) {
  ParticleSystem effect;
  ApplyNewDocumentEffect(effect);
  effect.TextureFile = "t.tga";
  std::string why;
  ASSERT_TRUE(SaveEffectWithTexture(effect, dir / "out/x.vpe", source, dir / "out/t.tga", &why)) << why;
  EXPECT_EQ(ReadFileBytes(dir / "out/t.tga"), texture);
  EXPECT_EQ(ReadFileBytes(dir / "out/x.vpe"), FormatEffectText(effect));
  // Over a file that was there: replaced, and no temporary file is left.
  WriteFileBytes(dir / "out/t.tga", "older");
  ASSERT_TRUE(SaveEffectWithTexture(effect, dir / "out/x.vpe", source, dir / "out/t.tga", &why)) << why;
  EXPECT_EQ(ReadFileBytes(dir / "out/t.tga"), texture);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "out"), {}), 2);

  // A copy that cannot be made saves nothing and says which file failed.
  const std::string before = ReadFileBytes(dir / "out/x.vpe");
  effect.ParticleStartSize = 7;
  EXPECT_FALSE(SaveEffectWithTexture(effect, dir / "out/x.vpe", dir / "fx/missing.tga", dir / "out/t.tga", &why));
  EXPECT_EQ(why, "Texture t.tga: No such file or directory");
  EXPECT_FALSE(SaveEffectWithTexture(effect, dir / "out/x.vpe", source, dir / "out/no-folder/t.tga", &why));
  EXPECT_EQ(why, "Texture t.tga: No such file or directory");
  // An effect that cannot be written leaves the texture's file alone too.
  WriteFileBytes(dir / "out/t.tga", "older");
  std::filesystem::create_directory(dir.Path / "out/folder.vpe");
  EXPECT_FALSE(SaveEffectWithTexture(effect, dir / "out/folder.vpe", source, dir / "out/t.tga", &why));
  EXPECT_EQ(why, "Is a directory");
  EXPECT_EQ(ReadFileBytes(dir / "out/t.tga"), "older");
  EXPECT_EQ(ReadFileBytes(dir / "out/x.vpe"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "out"), {}), 3);
  // Without a copy it is SaveEffectFile, with its reason.
  EXPECT_FALSE(SaveEffectWithTexture(effect, dir / "none/x.vpe", "", "", &why));
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
