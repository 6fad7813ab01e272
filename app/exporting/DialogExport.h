#pragma once
// "Export Animation" (File > Export Animation..., Ctrl+E): the choices of an
// export, as ExportChoices. The dialog only moves them in and out of its
// controls; SettingsFromChoices decides what they mean and what is refused.
// OK closes it only with choices that can be exported (after asking before
// a file is replaced); Settings() then holds the export.

#include <wx/dialog.h>

#include "app/core/ExportChoices.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class DialogExport : public wxDialog {
 public:
  // `viewSize` is the view's size in pixels ("same as the view").
  DialogExport(wxWindow* parent, const ExportChoices& choices, wxSize viewSize);

  // The choices as the controls hold them.
  ExportChoices Choices() const;
  // After OK: the export to run.
  const ExportSettings& Settings() const { return m_settings; }

  wxChoice* m_format = nullptr;
  wxTextCtrl* m_output = nullptr;
  wxButton* m_browse = nullptr;
  wxCheckBox* m_sizeOfView = nullptr;
  wxSpinCtrl* m_width = nullptr;
  wxSpinCtrl* m_height = nullptr;
  wxRadioButton* m_byFrames = nullptr;
  wxSpinCtrl* m_frames = nullptr;
  wxRadioButton* m_byDuration = nullptr;
  wxTextCtrl* m_duration = nullptr;
  wxTextCtrl* m_start = nullptr;
  wxSpinCtrl* m_every = nullptr;
  wxRadioButton* m_withBackground = nullptr;
  wxColourPickerCtrl* m_background = nullptr;
  wxRadioButton* m_transparent = nullptr;
  wxCheckBox* m_box = nullptr;
  wxSpinCtrl* m_columns = nullptr;
  wxSpinCtrl* m_rows = nullptr;
  wxButton* m_suggestGrid = nullptr;
  wxStaticText* m_summary = nullptr;

 private:
  void CreateControls();
  void ShowChoices(const ExportChoices& choices);
  ExportFormat SelectedFormat() const;
  // Enables what the format and the radio buttons leave open, and follows
  // the frame count with the sheet grid until the grid is edited.
  void Update();
  void OnFormatChanged();
  void OnBrowse();
  void OnOK();

  wxSize m_viewSize;
  bool m_gridEdited = false;
  bool m_updating = false;  // the dialog itself changes the controls
  ExportSettings m_settings;
};
