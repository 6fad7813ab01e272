// The view's commands: Animate, Bounding Box, Particle Effect, Set Texture,
// Set Background Color.
#include <wx/colordlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/dialogs/FileDialogs.h"
#include "app/core/FileCommands.h"

void CQuasmirView::OnToolsAnimate() {
  if (m_animate) {
    m_animate = false;
  } else {
    // The first period is simulated one full period from now, and the first
    // frames show the state at the time shown.
    m_clock.Restart();
    m_interpolation.Clear();
    m_animate = true;
  }
  // A paused view shows the exact state.
  InvalidateView();
  ScheduleNextTick();
}

void CQuasmirView::OnViewBoundingBox() {
  m_document->m_showBoundingBox = !m_document->m_showBoundingBox;
  InvalidateView();
}

void CQuasmirView::OnViewParticleEffect() {
  m_document->m_showParticleEffect = !m_document->m_showParticleEffect;
  InvalidateView();
}

void CQuasmirView::RestartClockIfAnimating() {
  if (m_animate) m_clock.Restart();
}

void CQuasmirView::OnToolsSetTexture() {
  FileCommandHost::FileChoice choice;
  choice.Kind = FileCommandHost::FileChoice::Purpose::OpenTexture;
  choice.Folder = FolderOf(m_document->GetPathName());
  choice.FileName = m_document->m_particleSystem.GetTextureFile();
  if (const auto chosen = ShowFileDialog(choice)) {
    wxString path = wxString::FromUTF8(*chosen);
    // A name typed without an extension means a .tga file.
    if (!wxFileName(path).HasExt() && !wxFileName::FileExists(path)) path += ".tga";
    wxBusyCursor wait;
    // A texture is drawing only: the effect and its time go on as they were.
    if (m_document->SetTexture(path.utf8_string())) {
      InvalidateView();
      if (OnEffectEdited) OnEffectEdited("Set Texture");
    } else if (auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame)) {
      // Nothing changes; the status bar says why.
      frame->SetStatusText("Unable to load texture " + wxFileName(path).GetFullName(), 0);
    }
  }
  RestartClockIfAnimating();
}

void CQuasmirView::OnToolsBackgroundColor() {
  wxColourData data;
  data.SetColour(wxColour(m_backgroundColor.Red, m_backgroundColor.Green, m_backgroundColor.Blue));
  wxColourDialog dialog(nullptr, &data);
  if (dialog.ShowModal() == wxID_OK) {
    const wxColour chosen = dialog.GetColourData().GetColour();
    SetBackgroundColor(ColorRGB{chosen.Red(), chosen.Green(), chosen.Blue()});
  }
  RestartClockIfAnimating();
}

void CQuasmirView::SetBackgroundColor(const ColorRGB& color) {
  m_backgroundColor = color;
  m_frame.SetBackground(color);
  InvalidateView();
}
