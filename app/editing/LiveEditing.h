#pragma once
// Live editing of the one effect: the edit history behind Edit > Undo and
// Redo, the properties panel, and reloading the open file when it changes on
// disk.
//
// Every change to the effect is one step of the history: a panel edit, the
// Configure dialog's OK, Set Texture, a reload. A panel edit is applied as
// Configure's OK applies the dialog (the same setters in the same order,
// restart, refit of the clipping planes, modified), with one value changed;
// animation keeps running. The panel follows the document whatever changed
// it.
//
// A reload keeps the camera (with the clipping planes refitted), the
// background, the display switches and whether the effect animates. A
// modified document asks first. A file that does not load, or lacks lines
// that every saved file has (it is still being written), keeps the current
// effect and says so in the status bar.

#include <memory>
#include <string>

#include "app/editing/EffectHistory.h"
#include "app/panels/PropertiesPanel.h"

class CQuasmirDoc;
class CQuasmirView;
class DiskWatcher;
class wxFrame;

class LiveEditing : public EffectHistory::Target, public PropertiesPanel::Owner {
 public:
  LiveEditing(CQuasmirDoc& document, CQuasmirView& view, wxFrame& frame);
  ~LiveEditing() override;

  // The panel that shows the effect (it may come after this object).
  void SetPanel(PropertiesPanel* panel);

  // New or Open has shown a document: no steps, follow its file.
  void DocumentShown();
  // The effect was written to `path`.
  void DocumentSaved(const std::string& path);
  // A command changed the effect in place: one step named `step`.
  void EffectEdited(const std::string& step);
  // The file changed on disk and settled on new content: reload it.
  void FileChangedOnDisk();

  EffectHistory& History() { return m_history; }
  DiskWatcher& Watcher() { return *m_watcher; }

  // EffectHistory::Target
  void EffectReplaced(bool parametersChanged) override;
  void SetModified(bool modified) override;
  // PropertiesPanel::Owner
  std::string CommitRow(const PanelGroup& group, const PanelRow& row,
                        const std::string& text) override;
  std::string CommitTexture(const std::string& path) override;

 private:
  void ShowEffectInPanel();
  void SetStatusText(const wxString& text);

  CQuasmirDoc& m_document;
  CQuasmirView& m_view;
  wxFrame& m_frame;
  EffectHistory m_history;
  std::unique_ptr<DiskWatcher> m_watcher;
  PropertiesPanel* m_panel = nullptr;
};
