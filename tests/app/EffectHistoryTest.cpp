// The edit history without a window: named steps, undo and redo back to the
// exact effect, the modified flag following the state the file holds.
#include <gtest/gtest.h>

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
  for (int i = 1; i <= EffectHistory::kMaxSteps + 5; ++i) {
    Edit("Particle Size Birth", i);
    if (i == 5) afterFirst = FormatEffectText(effect);
  }
  EXPECT_EQ(history.StepCount(), static_cast<size_t>(EffectHistory::kMaxSteps));
  int undone = 0;
  while (history.Undo()) ++undone;
  EXPECT_EQ(undone, EffectHistory::kMaxSteps);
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

}  // namespace
