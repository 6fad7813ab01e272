// The edit history without a window: named steps, undo and redo back to the
// exact effect, the modified flag following the state the file holds.
#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>

#include "app/core/ConfigValues.h"
#include "app/editing/EffectHistory.h"
#include "effectfile/EffectFile.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"

namespace {

class Recorder : public EffectHistory::Target {
 public:
  void EffectReplaced(bool) override { ++Replaced; }
  void SetModified(bool modified) override { Modified = modified; }
  int Replaced = 0;
  bool Modified = false;
};

// A square RGBA image of `side` pixels, its bytes drawn from `seed`.
std::unique_ptr<GLTexture> Pattern(int seed, int side) {
  auto image = std::make_unique<GLTexture>();
  image->Width = image->Height = side;
  image->BytesPerPixel = 4;
  const size_t bytes = size_t(side) * side * 4;
  image->Pixels = std::make_unique<uint8_t[]>(bytes);
  for (size_t i = 0; i < bytes; ++i) image->Pixels[i] = static_cast<uint8_t>(i * 7 + seed * 131 + i / 997);
  return image;
}

constexpr int kSide = 256;
constexpr size_t kImageBytes = size_t(kSide) * kSide * 4;

// Set Texture as the view does it: a new image and name, one step.
void SetTexture(ParticleSystem& effect, EffectHistory& history, int seed) {
  effect.RestoreTexture(*Pattern(seed, kSide), "t" + std::to_string(seed) + ".png");
  history.Record("Set Texture");
}

class EffectHistoryTest : public testing::Test {
 protected:
  // As after New: the new-document effect, no steps.
  EffectHistoryTest() {
    ApplyNewDocumentEffect(effect);
    history.Reset();
  }

  // A change made the way Configure's OK makes it, recorded as one step.
  void Edit(const std::string& name, double birthSize) {
    ConfigValues values = ReadConfigValues(effect);
    values.m_particleStartSize = birthSize;
    ApplyConfigValues(values, effect);
    history.Record(name);
  }

  ParticleSystem effect;
  Recorder target;
  EffectHistory history{effect, target};
};

TEST_F(EffectHistoryTest, StepsAreNamedInTheMenu) {
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.UndoLabel(), "&Undo");
  EXPECT_EQ(history.RedoLabel(), "&Redo");
  Edit("Particle Size Birth", 2);
  Edit("Configure", 3);
  EXPECT_EQ(history.UndoLabel(), "&Undo Configure");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.UndoLabel(), "&Undo Particle Size Birth");
  EXPECT_EQ(history.RedoLabel(), "&Redo Configure");
  ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.RedoLabel(), "&Redo Particle Size Birth");
}

// Undo gives back the text the file had, byte for byte, and redo the edited
// one; the modified flag is clear exactly at the saved state.
TEST_F(EffectHistoryTest, UndoAndRedoRestoreTheSavedBytes) {
  const std::string saved = FormatEffectText(effect);
  Edit("Particle Size Birth", 2.5);
  const std::string edited = FormatEffectText(effect);
  EXPECT_NE(edited, saved);
  EXPECT_TRUE(target.Modified);

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(FormatEffectText(effect), saved);
  EXPECT_FALSE(target.Modified);
  EXPECT_EQ(target.Replaced, 1);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(FormatEffectText(effect), edited);
  EXPECT_TRUE(target.Modified);

  // Saved after the edit: now the edited state is the clean one.
  history.MarkSaved();
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(target.Modified);
  ASSERT_TRUE(history.Redo());
  EXPECT_FALSE(target.Modified);
}

// Once the saved state has been cut off (a new step after undoing past it),
// no state is clean any more, not even the first.
TEST_F(EffectHistoryTest, ASavedStateThatWasCutOffIsNeverCleanAgain) {
  Edit("Particle Size Birth", 2);
  history.MarkSaved();
  ASSERT_TRUE(history.Undo());
  Edit("Particle Size Death", 4);
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(target.Modified);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(EffectHistoryTest, KeepsAHundredStepsAndResetClearsThem) {
  const std::string start = FormatEffectText(effect);
  std::string afterFirst;
  for (int i = 1; i <= 105; ++i) {
    Edit("Particle Size Birth", i);
    if (i == 5) afterFirst = FormatEffectText(effect);
  }
  EXPECT_EQ(history.StepCount(), 100u);
  int undone = 0;
  while (history.Undo()) ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(FormatEffectText(effect), afterFirst);
  EXPECT_NE(FormatEffectText(effect), start);

  history.Reset();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.IsModified());
}

// A reload is a step after which the file holds the effect; undoing it
// gives back the edited effect, which the file no longer holds.
TEST_F(EffectHistoryTest, AReloadIsAStepToTheFilesState) {
  Edit("Particle Size Birth", 2);
  const std::string edited = FormatEffectText(effect);
  ParticleSystem fromDisk;
  ASSERT_TRUE(LoadEffectFile(fromDisk, VORNIDAX_EXAMPLES "/snow.vpe"));
  ASSERT_TRUE(history.Replace("Reload", TakeSnapshot(fromDisk)));
  EXPECT_EQ(FormatEffectText(effect), FormatEffectText(fromDisk));
  EXPECT_FALSE(target.Modified);
  EXPECT_EQ(history.UndoLabel(), "&Undo Reload");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(FormatEffectText(effect), edited);
  EXPECT_TRUE(target.Modified);
  ASSERT_TRUE(history.Redo());
  // The same effect again is no step at all.
  const size_t steps = history.StepCount();
  EXPECT_FALSE(history.Replace("Reload", TakeSnapshot(fromDisk)));
  EXPECT_EQ(history.StepCount(), steps);
  EXPECT_FALSE(target.Modified);
}

// Two large textures set in turn are two images, however many steps show
// them; undo gives each step's image back.
TEST_F(EffectHistoryTest, EqualImagesAreOneCopyAcrossTheWholeHistory) {
  for (int i = 0; i < 100; ++i) SetTexture(effect, history, i % 2);
  EXPECT_EQ(history.StepCount(), 100u);
  EXPECT_LT(history.HeldBytes(), 3 * kImageBytes);
  // A reload of an equal image shares it too.
  ParticleSystem fromDisk;
  fromDisk.RestoreTexture(*Pattern(0, kSide), "t0.png");
  fromDisk.ParticleStartSize = 3;
  ASSERT_TRUE(history.Replace("Reload", TakeSnapshot(fromDisk)));
  EXPECT_LT(history.HeldBytes(), 3 * kImageBytes);
  // 101 steps: the first went. Undo walks back to the state after it.
  const std::unique_ptr<GLTexture> images[] = {Pattern(0, kSide), Pattern(1, kSide)};
  for (int state = 100; state >= 1; --state) {
    ASSERT_TRUE(history.Undo());
    const int seed = (state - 1) % 2;
    ASSERT_EQ(effect.TextureFile, "t" + std::to_string(seed) + ".png");
    ASSERT_EQ(std::memcmp(effect.Texture.Pixels.get(), images[seed]->Pixels.get(), kImageBytes), 0);
  }
  EXPECT_FALSE(history.CanUndo());
}

// Past the bound the oldest steps go first, and their images with them
// (the saved state's too); the newest step stays even when it alone holds
// more than the bound.
TEST(EffectHistoryMemory, DropsTheOldestStepsPastTheBound) {
  ParticleSystem effect;
  Recorder target;
  const size_t bound = 4 * kImageBytes + kImageBytes / 2;
  EffectHistory history(effect, target, bound);
  SetTexture(effect, history, 0);
  history.MarkSaved();
  const std::weak_ptr<const GLTexture> first = history.Current().Texture;
  for (int seed = 1; seed <= 10; ++seed) {
    SetTexture(effect, history, seed);
    EXPECT_LE(history.HeldBytes(), bound);
  }
  // Each step brings a new image: four images are three steps and the
  // image before the oldest of them.
  EXPECT_EQ(history.StepCount(), 3u);
  EXPECT_TRUE(first.expired());
  int undone = 0;
  while (history.Undo()) ++undone;
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(effect.TextureFile, "t7.png");
  EXPECT_TRUE(target.Modified);

  EffectHistory tight(effect, target, kImageBytes);
  SetTexture(effect, tight, 20);
  SetTexture(effect, tight, 21);
  EXPECT_EQ(tight.StepCount(), 1u);
  ASSERT_TRUE(tight.Undo());
  EXPECT_EQ(effect.TextureFile, "t20.png");
}

}  // namespace
