// The Current Info command: a snapshot of the timings, the particle count and
// the fingerprint of the state at the time shown.
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/dialogs/DialogInfo.h"
#include "sim/StateFingerprint.h"

void CQuasmirView::OnViewCurrentInfo() {
  DialogInfo dialog;
  const CQuasmirDoc& doc = *m_document;
  dialog.m_lastUpdateText = "Last Update Time: " + FormatMilliseconds(doc.m_updateTimes.Latest()) + " ms";
  dialog.m_averageUpdateText =
      "Average Last 50 Update Times: " + FormatMilliseconds(doc.AverageUpdateTime()) + " ms";
  dialog.m_lastDrawText = "Last Render Time: " + FormatMilliseconds(doc.m_drawTimes.Latest()) + " ms";
  dialog.m_averageDrawText =
      "Average Last 50 Render Times: " + FormatMilliseconds(doc.AverageDrawTime()) + " ms";
  dialog.m_livingParticlesText =
      wxString::Format("Current Living Particles: %u", doc.m_particleSystem.CountLivingParticles());
  dialog.m_fingerprintText = "Fingerprint: " + FingerprintText(doc.m_timeline.Fingerprint());
  m_animate = false;
  ScheduleNextTick();
  dialog.ShowModal();
}
