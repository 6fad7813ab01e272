/*
 * Holds one particle effect and resets, loads, saves, plays and draws it. Creating or opening a
 * document only fills in the effect's parameters; RestartEffect must follow to fit the box to its
 * size and start the timeline afresh. Simulation and particle drawing are timed with the same
 * m_timer, so the two measurements must not overlap.
 */
#include "app/CQuasmirDoc.h"

#include <wx/utils.h>

#include "app/MessageBox.h"
#include "effectfile/EffectFile.h"
#include "render/FrameRenderer.h"
#include "sim/NewDocumentEffect.h"

CQuasmirDoc::CQuasmirDoc() { ApplyNewDocumentEffect(m_particleSystem); }

void CQuasmirDoc::DeleteContents() {
  m_updateTimes.Clear();
  m_drawTimes.Clear();
  m_particleSystem.ResetToDefaults();
  m_boxHalfExtents = m_particleSystem.GetSize() * 0.5;
}

bool CQuasmirDoc::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  m_particleSystem.ResetToDefaults();
  m_boxHalfExtents = Vec3(10, 10, 10);
  ApplyNewDocumentEffect(m_particleSystem);
  return true;
}

bool CQuasmirDoc::OnOpenDocument(const std::string& path) {
  DeleteContents();
  SetModifiedFlag(true);
  bool loaded = false;
  {
    // The block ends the busy cursor before the failure message can appear.
    wxBusyCursor wait;
    loaded = LoadEffectFile(m_particleSystem, path);
  }
  if (!loaded) {
    DeleteContents();
    AppMessageBox(wxString::Format("Unable to open %s", wxString::FromUTF8(path)));
    UpdateAllViews();
  }
  SetModifiedFlag(false);
  return loaded;
}

bool CQuasmirDoc::OnSaveDocument(const std::string& path) {
  wxBusyCursor wait;
  if (!SaveEffectFile(m_particleSystem, path)) return false;
  SetModifiedFlag(false);
  if (OnSaved) OnSaved(path);
  return true;
}

bool CQuasmirDoc::TimedUpdate(uint32_t elapsedMs) {
  m_timer.Start();
  int32_t steps = 0;
  // Integer division plays whole periods only: with 50 ms periods, 120 ms gives two, and the
  // remaining 20 ms are not carried over.
  for (uint32_t period = 0; period < elapsedMs / EffectTimeline::kPeriodMilliseconds; ++period) {
    steps += m_effectTime.Advance();
  }
  m_timer.Stop();
  m_updateTimes.Record(m_timer.ElapsedMilliseconds());
  return steps > 0;
}

bool CQuasmirDoc::RestartEffect() {
  m_boxHalfExtents = m_particleSystem.GetSize() * 0.5;
  if (m_timeline.Restart()) return true;
  AppMessageBox(wxString::Format("Not enough memory for %u particles. The effect is empty.",
                                 m_particleSystem.NumParticles));
  return false;
}

bool CQuasmirDoc::SetTexture(const std::string& path) {
  const bool loaded = m_particleSystem.LoadTexture(path);
  // A failed load returns before the modified flag is set or the effect restarted.
  if (!loaded) return false;
  SetModifiedFlag(true);
  RestartEffect();
  return true;
}

void CQuasmirDoc::DrawFrame(FrameRenderer& frame) {
  SceneOptions options;
  options.ShowBoundingBox = m_showBoundingBox;
  options.ShowParticleEffect = m_showParticleEffect;
  options.BoxHalfExtents = m_boxHalfExtents;
  RenderTimingHooks timing;
  // The hooks run inside frame.DrawFrame, so capturing `this` is enough.
  timing.BeforeRender = [this] { m_timer.Start(); };
  timing.AfterRender = [this] {
    m_timer.Stop();
    m_drawTimes.Record(m_timer.ElapsedMilliseconds());
  };
  frame.DrawFrame(options, m_particleSystem, timing);
}
