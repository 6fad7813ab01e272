#include "app/editing/LiveEditing.h"

#include <sstream>
#include <variant>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/editing/DiskWatcher.h"
#include "app/core/LargePool.h"
#include "app/core/PanelFields.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Resources.h"
#include "effectfile/EffectFile.h"
#include "effectfile/EffectPaths.h"
#include "sim/AvailableMemory.h"

namespace {

wxString FileNameOf(const std::string& path) {
  return wxFileName(wxString::FromUTF8(path)).GetFullName();
}

// The first key a saved file always holds that `diagnostics` did not see:
// a file that lacks one is taken to be still in the writing.
std::string MissingKey(const ParticleSystem& loaded, const EffectFileDiagnostics& diagnostics) {
  std::istringstream lines(FormatEffectText(loaded));
  std::string line;
  std::getline(lines, line);  // the magic line
  while (std::getline(lines, line)) {
    const std::string key = line.substr(0, line.find(' '));
    if (diagnostics.KeyLines.count(key) == 0) return key;
  }
  return {};
}

}  // namespace

LiveEditing::LiveEditing(CQuasmirDoc& document, CQuasmirView& view, wxFrame& frame)
    : m_document(document),
      m_view(view),
      m_frame(frame),
      m_history(document.m_particleSystem, *this),
      m_watcher(std::make_unique<DiskWatcher>([this] { FileChangedOnDisk(); })) {}

LiveEditing::~LiveEditing() = default;

void LiveEditing::SetPanel(PropertiesPanel* panel) {
  m_panel = panel;
  ShowEffectInPanel();
}

void LiveEditing::ShowEffectInPanel() {
  if (!m_panel) return;
  const ParticleSystem& effect = m_document.m_particleSystem;
  m_panel->ShowValues(ReadConfigValues(effect), effect.TextureFile);
}

void LiveEditing::SetStatusText(const wxString& text) { m_frame.SetStatusText(text, 0); }

void LiveEditing::DocumentShown() {
  m_history.Reset();
  const std::string& path = m_document.GetPathName();
  m_watcher->Watch(path, ReadFileContent(path).value_or(FileContent{}));
  ShowEffectInPanel();
}

void LiveEditing::DocumentSaved(const std::string& path) {
  m_history.MarkSaved();
  // What was written, not what is there now: a change made right after the
  // save still counts.
  const FileContent written = ContentOf(FormatEffectText(m_document.m_particleSystem));
  if (path == m_watcher->Path()) {
    m_watcher->SetKnownContent(written);
  } else {
    m_watcher->Watch(path, written);
  }
}

void LiveEditing::EffectEdited(const std::string& step) {
  m_history.Record(step);
  ShowEffectInPanel();
}

void LiveEditing::EffectReplaced(bool parametersChanged) {
  if (parametersChanged) {
    m_view.RestartAtSameTime();
  } else {
    m_view.InvalidateView();
  }
  ShowEffectInPanel();
}

void LiveEditing::SetModified(bool modified) { m_document.SetModifiedFlag(modified); }

std::string LiveEditing::CommitRow(const PanelGroup& group, const PanelRow& row,
                                   const std::string& text) {
  ParticleSystem& effect = m_document.m_particleSystem;
  const ConfigValues current = ReadConfigValues(effect);
  auto result = EditRow(current, row.ControlId, text);
  if (auto* refusal = std::get_if<std::string>(&result)) return *refusal;
  const ConfigValues& values = std::get<ConfigValues>(result);
  const auto slots = static_cast<uint32_t>(values.m_numParticles);
  // A count whose pool cannot be made is refused before anything changes.
  if (values.m_numParticles != current.m_numParticles && slots != effect.PoolSize()) {
    if (const auto refusal = LargePoolRefusal(slots, AvailableMemoryBytes())) return *refusal;
  }
  // The same value in other words ("5.0" for "5") changes nothing, nor
  // does a pool the user would not have made.
  if (SameConfigValues(values, current) || !m_view.ConfirmPoolSize(slots)) {
    ShowEffectInPanel();
    return {};
  }
  ApplyConfigValues(values, effect);
  m_view.RestartAtSameTime();
  EffectEdited(StepName(group, row));
  return {};
}

std::string LiveEditing::CommitTexture(const std::string& path) {
  if (path.empty()) {
    // The picker: the Set Texture command with its dialog, which records its
    // own step.
    m_view.OnToolsSetTexture();
    ShowEffectInPanel();
    return {};
  }
  const std::string& documentPath = m_document.GetPathName();
  const std::string fullPath =
      path.front() == '/' || documentPath.empty()
          ? path
          : TexturePath(EffectDirectory(documentPath), path);
  if (!m_document.SetTexture(fullPath)) {
    return wxString::Format("Unable to load texture %s", FileNameOf(fullPath)).utf8_string();
  }
  m_view.InvalidateView();
  EffectEdited("Set Texture");
  return {};
}

void LiveEditing::FileChangedOnDisk() {
  const std::string path = m_watcher->Path();
  const wxString name = FileNameOf(path);
  if (m_document.IsModified()) {
    const wxString question =
        wxString::Format("%s has changed on disk. Reload it and lose your changes?", name);
    wxMessageDialog box(&m_frame, question, LoadResourceString(AFX_IDS_APP_TITLE),
                        wxYES_NO | wxICON_QUESTION);
    if (box.ShowModal() != wxID_YES) {
      // Asked once per change: the next change asks again.
      if (const auto content = ReadFileContent(path)) m_watcher->SetKnownContent(*content);
      return;
    }
  }
  // Read the content first: a change made while loading then counts as a
  // further change.
  const auto content = ReadFileContent(path);
  if (!content) return;
  m_watcher->SetKnownContent(*content);
  ParticleSystem loaded;
  EffectFileDiagnostics diagnostics;
  std::string problem;
  if (!LoadEffectFile(loaded, path, &diagnostics)) {
    problem = diagnostics.Error;
  } else if (const std::string key = MissingKey(loaded, diagnostics); !key.empty()) {
    problem = "no " + key + " line";
  }
  if (!problem.empty()) {
    SetStatusText(wxString::Format("Unable to reload %s: %s", name, wxString::FromUTF8(problem)));
    return;
  }
  // Another program wrote the file: a very large pool is made only once
  // the user agreed, as when opening it.
  if (!m_view.ConfirmPoolSize(loaded.NumParticles)) {
    SetStatusText(wxString::Format("Did not reload %s", name));
    return;
  }
  m_history.Replace("Reload", TakeSnapshot(loaded, &m_history.Current()));
  ShowEffectInPanel();
  SetStatusText(wxString::Format("Reloaded %s", name));
}
