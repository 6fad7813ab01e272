/*
 * Keeps undo steps as pairs of shared snapshots inside a wxCommandProcessor. Recording or
 * replacing builds the new state, makes it current and submits a step; Undo and Redo come back
 * through the step into Show, which applies a state and tells the target. Neighbouring steps point
 * to the same snapshot, so states are compared by identity to tell whether the document is
 * modified, and counted once when memory is measured.
 */
#include "app/editing/EffectHistory.h"

#include <unordered_set>

#include "sim/ParticleSystem.h"

// One step: the effect before and after it. The change has already been made
// when the step is stored, so the first Do does nothing; later ones redo it.
class EffectHistory::Step : public wxCommand {
 public:
  Step(EffectHistory& history, const std::string& name, State before, State after)
      : wxCommand(true, wxString::FromUTF8(name)),
        m_history(history),
        m_before(std::move(before)),
        m_after(std::move(after)) {}

  // Submit calls Do at once and stores the step only if it returns true, so the first call must
  // succeed without applying anything.
  bool Do() override {
    if (m_alreadyDone) {
      m_alreadyDone = false;
      return true;
    }
    m_history.Show(m_after);
    return true;
  }
  bool Undo() override {
    m_history.Show(m_before);
    return true;
  }
  const State& Before() const { return m_before; }
  const State& After() const { return m_after; }

 private:
  EffectHistory& m_history;
  State m_before;
  State m_after;
  bool m_alreadyDone = true;
};

EffectHistory::EffectHistory(ParticleSystem& effect, Target& target, size_t maxBytes)
    : m_effect(effect), m_target(target), m_maxBytes(maxBytes), m_processor(kMaxSteps) {
  // The menu shows its own shortcuts.
  m_processor.SetUndoAccelerator(wxString());
  m_processor.SetRedoAccelerator(wxString());
  Reset();
}

EffectHistory::~EffectHistory() = default;

void EffectHistory::Reset() {
  m_processor.ClearCommands();
  // On the call from the constructor there is no current state yet, and the previous snapshot
  // passed here is null.
  m_current = std::make_shared<const EffectSnapshot>(TakeSnapshot(m_effect, m_current.get(), &m_images));
  m_saved = m_current;
}

void EffectHistory::Record(const std::string& name) {
  auto after = std::make_shared<const EffectSnapshot>(TakeSnapshot(m_effect, m_current.get(), &m_images));
  AddStep(name, m_current, std::move(after));
  m_target.SetModified(true);
}

bool EffectHistory::Replace(const std::string& name, const EffectSnapshot& snapshot) {
  // The file has come to match the effect, so unsaved edits stop counting as changes although no
  // step is added.
  if (SameEffect(snapshot, *m_current)) {
    m_saved = m_current;
    m_target.SetModified(false);
    return false;
  }
  auto shared = snapshot;
  shared.Texture = m_images.Share(snapshot.Texture);
  auto after = std::make_shared<const EffectSnapshot>(std::move(shared));
  // Holds the old state on its own, because AddStep overwrites m_current while the comparison
  // below still needs it.
  State before = m_current;
  ApplySnapshot(*after, m_effect, before.get());
  AddStep(name, before, after);
  m_saved = after;
  m_target.EffectReplaced(!SameParameters(*before, *after));
  m_target.SetModified(false);
  return true;
}

void EffectHistory::AddStep(const std::string& name, State before, State after) {
  m_current = after;
  // The processor owns the step from here on. Submitting after an Undo discards the steps that
  // could have been redone.
  m_processor.Submit(new Step(*this, name, std::move(before), std::move(after)));
  DropOldestStepsOverBound();
}

size_t EffectHistory::HeldBytes() const {
  // Two steps in a row hold three states, not four: the first one's After is the second one's
  // Before.
  std::unordered_set<const EffectSnapshot*> states{m_current.get()};
  for (auto node = m_processor.GetCommands().GetFirst(); node; node = node->GetNext()) {
    const auto* step = static_cast<const Step*>(node->GetData());
    states.insert(step->Before().get());
    states.insert(step->After().get());
  }
  std::unordered_set<const GLTexture*> images;
  size_t bytes = 0;
  for (const EffectSnapshot* state : states) {
    bytes += sizeof(EffectSnapshot) + state->TextureFile.size();
    if (state->Texture && images.insert(state->Texture.get()).second) bytes += ImageBytes(*state->Texture);
  }
  return bytes;
}

void EffectHistory::DropOldestStepsOverBound() {
  // Called right after a step was submitted: it is the newest and the
  // current one, and the steps dropped lie before it.
  wxList& steps = m_processor.GetCommands();
  // Measured again after each drop, since a dropped step may share its states with the next. With
  // a bound of 512 MB and three steps across four different 200 MB images, 800 falls to 600, then
  // to 400, and one step stays.
  while (steps.GetCount() > 1 && HeldBytes() > m_maxBytes) {
    auto oldest = steps.GetFirst();
    delete static_cast<Step*>(oldest->GetData());
    steps.Erase(oldest);
  }
}

void EffectHistory::MarkSaved() { m_saved = m_current; }

bool EffectHistory::Undo() { return m_processor.Undo(); }

bool EffectHistory::Redo() { return m_processor.Redo(); }

void EffectHistory::Show(const State& state) {
  ApplySnapshot(*state, m_effect, m_current.get());
  // Must be compared before m_current moves to `state`, or the two would always be equal and the
  // effect would never restart. IsModified below, in turn, needs the new m_current.
  const bool parametersChanged = !SameParameters(*state, *m_current);
  m_current = state;
  m_target.EffectReplaced(parametersChanged);
  m_target.SetModified(IsModified());
}
