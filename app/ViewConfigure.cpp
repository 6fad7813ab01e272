// The Configure command: every parameter of the effect in one dialog.
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/core/ConfigValues.h"
#include "app/dialogs/DialogPFXConfig.h"

void CQuasmirView::OnToolsConfigure() {
  // Over the main window, whatever panels lie around the view.
  DialogPFXConfig dialog(wxGetTopLevelParent(this));
  // Animation stays off afterwards, whether the dialog ends with OK or Cancel.
  m_animate = false;
  ScheduleNextTick();
  ParticleSystem& system = m_document->m_particleSystem;
  static_cast<ConfigValues&>(dialog) = ReadConfigValues(system);
  if (dialog.DoModal() != wxID_OK) return;
  // A pool the user would not have made leaves everything as it was.
  if (!ConfirmPoolSize(static_cast<uint32_t>(dialog.m_numParticles))) return;

  ApplyConfigValues(dialog, system);
  // Confirming always restarts the effect, even when nothing was edited.
  RestartKeepingCamera();
  m_document->SetModifiedFlag(true);
  if (OnEffectEdited) OnEffectEdited("Configure");
}
