#pragma once
// "Configure Particle Effect" (dialog 130): every parameter of the effect in
// one modal dialog. The caller fills the values (ConfigValues, which this
// class is), calls DoModal, and on wxID_OK reads them back.
//
// Controls are those of res/DialogPFXConfig.xrc, named there by their
// numeric id (ConfigControlIds.h), so FindWindow(IDC_NUM_PARTICLES) is the
// "Number of Particles" box.

#include <wx/dialog.h>

#include "app/core/ConfigValues.h"

class wxChoice;

class DialogPFXConfig : public wxDialog, public ConfigValues {
 public:
  static constexpr int kDialogId = 130;

  explicit DialogPFXConfig(wxWindow* parent = nullptr);

  // Shows the dialog; wxID_OK when the values passed every check, else
  // wxID_CANCEL and the values are to be ignored.
  int DoModal();

 protected:
  // Writes every value into its box ("%d", "%.15g", check state), or reads
  // every box back in declaration order. Reading stops at the first box
  // that holds no number: its message is shown, the box gets the focus and
  // the result is false.
  bool DoDataExchange(bool saveAndValidate);
  // Writes the controls and selects the two list entries.
  void OnInitDialog(wxInitDialogEvent& event);
  // Reads and checks; closes with wxID_OK only when everything passes.
  void OnOK(wxCommandEvent& event);

 private:
  // Shows `message` over the dialog, then puts the focus on box `controlId`
  // with its text selected, ready to be typed over.
  void Refuse(const char* message, int controlId);

  wxChoice* m_blendCombo = nullptr;
  wxChoice* m_orientationCombo = nullptr;
};
