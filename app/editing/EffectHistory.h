#pragma once
// The edit history of the one effect. Every change to it (a panel edit,
// Configure's OK, Set Texture, a reload from disk) is one named step, and
// Undo and Redo move across the steps. A step holds snapshots of the whole
// effect before and after, so Undo puts back every parameter bit for bit
// and the texture. The history also knows which state the file holds:
// undoing back to it clears the document's modified flag.
//
// Built on wxCommandProcessor, which keeps the steps and names the Edit
// menu's items ("&Undo Particle Size Birth"); it needs no window.

#include <cstddef>
#include <memory>
#include <string>

#include <wx/cmdproc.h>

#include "app/core/EffectSnapshot.h"

class ParticleSystem;

class EffectHistory {
 public:
  // What a move across a step does besides putting the snapshot back.
  class Target {
   public:
    virtual ~Target() = default;
    // The effect's parameters or texture were replaced: show them, and when
    // `parametersChanged`, restart the effect and refit the clipping planes
    // (a new texture alone needs neither).
    virtual void EffectReplaced(bool parametersChanged) = 0;
    virtual void SetModified(bool modified) = 0;
  };

  // At least this many steps are kept; the oldest go first.
  static constexpr int kMaxSteps = 100;

  EffectHistory(ParticleSystem& effect, Target& target);
  ~EffectHistory();
  EffectHistory(const EffectHistory&) = delete;
  EffectHistory& operator=(const EffectHistory&) = delete;

  // New and Open: every step goes; the effect as it is now is what the file
  // holds.
  void Reset();
  // The effect has just been changed in place: records the change as the
  // step `name` and marks the document modified.
  void Record(const std::string& name);
  // Makes `snapshot` the effect as the step `name` (a reload from disk),
  // after which the file holds the effect. False, with nothing changed,
  // when `snapshot` is the effect already.
  bool Replace(const std::string& name, const EffectSnapshot& snapshot);
  // The file now holds the effect as it is (after a save).
  void MarkSaved();

  bool Undo();
  bool Redo();
  bool CanUndo() const { return m_processor.CanUndo(); }
  bool CanRedo() const { return m_processor.CanRedo(); }
  // "&Undo <step>" and "&Redo <step>" (plain "&Undo" / "&Redo" when there is
  // none), without a shortcut.
  wxString UndoLabel() const { return m_processor.GetUndoMenuLabel(); }
  wxString RedoLabel() const { return m_processor.GetRedoMenuLabel(); }
  size_t StepCount() const { return m_processor.GetCommands().GetCount(); }

  // True when the effect differs from the state the file holds.
  bool IsModified() const { return m_current != m_saved; }
  // The effect as it is now.
  const EffectSnapshot& Current() const { return *m_current; }

 private:
  class Step;
  using State = std::shared_ptr<const EffectSnapshot>;
  // Puts `state` into the effect.
  void Show(const State& state);
  void AddStep(const std::string& name, State before, State after);

  ParticleSystem& m_effect;
  Target& m_target;
  wxCommandProcessor m_processor;
  State m_current;
  State m_saved;  // kept alive, so its identity never passes to another state
};
