#include "app/panels/PanelSplitter.h"

#include <algorithm>

PanelSplitter::PanelSplitter(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_NOBORDER) {
  SetMinimumPaneSize(kMinPaneWidth);
  // A resize puts the sash where the panel gets its width back, as far as
  // the window has room (the splitter keeps the view at least
  // kMinPaneWidth wide).
  Bind(wxEVT_SPLITTER_SASH_POS_RESIZE, [this](wxSplitterEvent& event) {
    event.SetSashPosition(std::max(event.GetNewSize() - m_panelWidth, 0));
  });
  // Sent only while the user drags the sash: the width the panel keeps.
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
    m_panelWidth = GetClientSize().x - event.GetSashPosition();
    event.Skip();
  });
}

void PanelSplitter::SetPanes(wxWindow* view, wxWindow* panel) {
  m_view = view;
  m_panel = panel;
  Initialize(m_view);
  m_panel->Hide();
}

void PanelSplitter::ShowPanel(bool show) {
  if (show == PanelShown()) return;
  if (show) {
    SplitVertically(m_view, m_panel, -m_panelWidth);
  } else {
    Unsplit(m_panel);
  }
}

void PanelSplitter::SetPanelWidth(int width) {
  m_panelWidth = std::max(width, kMinPaneWidth);
  if (PanelShown()) SetSashPosition(-m_panelWidth);
}
