#include "app/editing/EffectHistory.h"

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

 private:
  EffectHistory& m_history;
  State m_before;
  State m_after;
  bool m_alreadyDone = true;
};

EffectHistory::EffectHistory(ParticleSystem& effect, Target& target)
    : m_effect(effect), m_target(target), m_processor(kMaxSteps) {
  // The menu shows its own shortcuts.
  m_processor.SetUndoAccelerator(wxString());
  m_processor.SetRedoAccelerator(wxString());
  Reset();
}

EffectHistory::~EffectHistory() = default;

void EffectHistory::Reset() {
  m_processor.ClearCommands();
  m_current = std::make_shared<const EffectSnapshot>(TakeSnapshot(m_effect, m_current.get()));
  m_saved = m_current;
}

void EffectHistory::Record(const std::string& name) {
  auto after = std::make_shared<const EffectSnapshot>(TakeSnapshot(m_effect, m_current.get()));
  AddStep(name, m_current, std::move(after));
  m_target.SetModified(true);
}

bool EffectHistory::Replace(const std::string& name, const EffectSnapshot& snapshot) {
  if (SameEffect(snapshot, *m_current)) {
    m_saved = m_current;
    m_target.SetModified(false);
    return false;
  }
  auto after = std::make_shared<const EffectSnapshot>(snapshot);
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
  m_processor.Submit(new Step(*this, name, std::move(before), std::move(after)));
}

void EffectHistory::MarkSaved() { m_saved = m_current; }

bool EffectHistory::Undo() { return m_processor.Undo(); }

bool EffectHistory::Redo() { return m_processor.Redo(); }

void EffectHistory::Show(const State& state) {
  ApplySnapshot(*state, m_effect, m_current.get());
  const bool parametersChanged = !SameParameters(*state, *m_current);
  m_current = state;
  m_target.EffectReplaced(parametersChanged);
  m_target.SetModified(IsModified());
}
