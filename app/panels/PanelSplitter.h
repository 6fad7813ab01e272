#pragma once
// The view and the properties panel side by side. The panel keeps the width
// the user gave it by dragging the sash while the window grows or shrinks:
// a window too small for it squeezes it, and it grows back to that width
// as the window grows again. The width it keeps (PanelWidth) is always the
// one the user gave, never a squeezed one.

#include <wx/splitter.h>

class PanelSplitter : public wxSplitterWindow {
 public:
  explicit PanelSplitter(wxWindow* parent);

  // The view (left, taking what the window gains) and the panel (right),
  // both children of this splitter; the panel starts hidden.
  void SetPanes(wxWindow* view, wxWindow* panel);
  void ShowPanel(bool show);
  bool PanelShown() const { return IsSplit(); }
  // The panel's width, sash included, when the window has room for it.
  int PanelWidth() const { return m_panelWidth; }
  void SetPanelWidth(int width);

  // The least width of the view and of the panel.
  static constexpr int kMinPaneWidth = 80;

 private:
  wxWindow* m_view = nullptr;
  wxWindow* m_panel = nullptr;
  int m_panelWidth = 320;
};
