#pragma once
// The edit history of the one effect. Every change to it (a panel edit,
// Configure's OK, Set Texture, a reload from disk) is one named step, and
// Undo and Redo move across the steps. A step holds snapshots of the whole
// effect before and after, so Undo puts back every parameter bit for bit
// and the texture. The history also knows which state the file holds:
// undoing back to it clears the document's modified flag.
//
// Its memory is bounded: equal images are one copy across the whole
// history (SharedImages), and when the images and snapshots the steps hold
// pass kMaxBytes, the oldest steps go first; the newest step always stays,
// so the last change can always be undone.
//
// Built on wxCommandProcessor, which keeps the steps and names the Edit
// menu's items ("&Undo Particle Size Birth"); it needs no window.

#include <cstddef>
#include <memory>
#include <string>

#include <wx/cmdproc.h>

#include "app/core/EffectSnapshot.h"
#include "app/core/SharedImages.h"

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

  // At most this many steps are kept, and all of them while they hold no
  // more than kMaxBytes; the oldest go first.
  static constexpr int kMaxSteps = 100;
  static constexpr size_t kMaxBytes = size_t{512} << 20;

  // `maxBytes`: the bound on what the steps hold (tests make it small).
  EffectHistory(ParticleSystem& effect, Target& target, size_t maxBytes = kMaxBytes);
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
  // What the steps and the effect as it is now hold: each image once, and
  // each snapshot's own size.
  size_t HeldBytes() const;

  // True when the effect differs from the state the file holds.
  bool IsModified() const { return m_saved.owner_before(m_current) || m_current.owner_before(m_saved); }
  // The effect as it is now.
  const EffectSnapshot& Current() const { return *m_current; }

 private:
  class Step;
  using State = std::shared_ptr<const EffectSnapshot>;
  // Puts `state` into the effect.
  void Show(const State& state);
  void AddStep(const std::string& name, State before, State after);
  // Drops the oldest steps while the steps hold more than m_maxBytes.
  void DropOldestStepsOverBound();

  ParticleSystem& m_effect;
  Target& m_target;
  const size_t m_maxBytes;
  SharedImages m_images;
  wxCommandProcessor m_processor;
  State m_current;
  // The state the file holds. Only its identity counts: once no step holds
  // it, its image goes, while the control block it keeps alive keeps that
  // identity from passing to another state.
  std::weak_ptr<const EffectSnapshot> m_saved;
};
