#include "app/dialogs/DialogPFXConfig.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <algorithm>

#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "app/core/ConfigValidation.h"
#include "app/core/DataExchange.h"
#include "app/dialogs/DialogUnits.h"
#include "app/dialogs/MessageBox.h"

namespace {

// The dialog, its frame included, fits a 1280x720 screen with a panel and a
// title bar to spare (1200x640): the client area may take what a frame of
// up to 16 pixels across and 48 down leaves.
const wxSize kMaxClientSize(1184, 592);

// A control the resource must hold; a mismatch between code and resource
// is a programming error.
template <typename Control>
Control* ControlOf(wxWindow& dialog, int id) {
  Control* control = wxDynamicCast(dialog.FindWindow(id), Control);
  wxASSERT_MSG(control != nullptr, wxString::Format("res/DialogPFXConfig.xrc lacks control %d", id));
  return control;
}

std::string TextOf(const wxTextCtrl& box) { return std::string(box.GetValue().utf8_str()); }

// Selecting an index the list does not hold leaves no selection, which then
// reads back as -1.
void SelectIndex(wxChoice& list, int32_t index) {
  const bool inRange = index >= 0 && static_cast<unsigned>(index) < list.GetCount();
  list.SetSelection(inRange ? index : wxNOT_FOUND);
}

// Where a label's text is still wider than its box (no font size fitted the
// dialog), GTK would wrap it and hide the rest: widen the box instead.
void FitLabels(wxWindow& dialog) {
  for (wxWindow* child : dialog.GetChildren()) {
    auto* label = wxDynamicCast(child, wxStaticText);
    if (label == nullptr) continue;
    const int width = label->GetTextExtent(label->GetLabel()).x;
    if (width > label->GetSize().x) label->SetSize(width, label->GetSize().y);
  }
}

// GTK draws a check box no smaller than its indicator, its padding and its
// text, which need more room than the box's dialog units give with some
// fonts. Each box has free room to its right: it grows to its natural size,
// keeping its middle at the same height.
void FitCheckBoxes(wxWindow& dialog) {
  for (wxWindow* child : dialog.GetChildren()) {
    auto* box = wxDynamicCast(child, wxCheckBox);
    if (box == nullptr) continue;
    const wxRect rect = box->GetRect();
    const wxSize best = box->GetBestSize();
    const int height = std::max(rect.height, best.y);
    box->SetSize(rect.x, rect.y - (height - rect.height) / 2, std::max(rect.width, best.x), height);
  }
}

}  // namespace

DialogPFXConfig::DialogPFXConfig(wxWindow* parent) {
  const wxString name = wxString::Format("%d", kDialogId);
  // Set before the dialog is created, the font decides what a dialog unit is.
  wxWindow* measurer = parent != nullptr ? parent : wxTheApp->GetTopWindow();
  const wxXmlNode* resource = wxXmlResource::Get()->GetResourceNode(name);
  if (measurer != nullptr && resource != nullptr) {
    SetFont(ChooseDialogUnitsFont(*resource, kMaxClientSize, *measurer));
  }
  wxXmlResource::Get()->LoadDialog(this, parent, name);
  FitLabels(*this);
  FitCheckBoxes(*this);
  CentreOnParent();
  m_blendCombo = ControlOf<wxChoice>(*this, IDC_BLEND);
  m_orientationCombo = ControlOf<wxChoice>(*this, IDC_ORIENTATION);
  Bind(wxEVT_INIT_DIALOG, &DialogPFXConfig::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &DialogPFXConfig::OnOK, this, wxID_OK);
}

int DialogPFXConfig::DoModal() { return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL; }

bool DialogPFXConfig::DoDataExchange(bool saveAndValidate) {
  ConfigValues& values = *this;
  for (const ConfigField& field : ConfigFields()) {
    if (field.kind == ConfigField::Kind::Check) {
      auto& state = values.*std::get<int32_t ConfigValues::*>(field.member);
      wxCheckBox* box = ControlOf<wxCheckBox>(*this, field.controlId);
      if (saveAndValidate) {
        state = box->GetValue() ? 1 : 0;
      } else {
        box->SetValue(state != 0);
      }
      continue;
    }
    wxTextCtrl* box = ControlOf<wxTextCtrl>(*this, field.controlId);
    if (!saveAndValidate) {
      const std::string text =
          field.kind == ConfigField::Kind::Integer
              ? FormatDialogInteger(values.*std::get<int32_t ConfigValues::*>(field.member))
              : FormatDialogReal(values.*std::get<double ConfigValues::*>(field.member));
      box->ChangeValue(wxString::FromUTF8(text));
      continue;
    }
    bool read = false;
    if (field.kind == ConfigField::Kind::Integer) {
      if (const auto number = ParseDialogInteger(TextOf(*box))) {
        values.*std::get<int32_t ConfigValues::*>(field.member) = *number;
        read = true;
      }
    } else if (const auto number = ParseDialogReal(TextOf(*box))) {
      values.*std::get<double ConfigValues::*>(field.member) = *number;
      read = true;
    }
    if (!read) {
      Refuse(field.kind == ConfigField::Kind::Integer ? kEnterIntegerMessage : kEnterNumberMessage,
             field.controlId);
      return false;
    }
  }
  return true;
}

void DialogPFXConfig::OnInitDialog(wxInitDialogEvent&) {
  DoDataExchange(false);
  SelectIndex(*m_blendCombo, m_blendIndex);
  SelectIndex(*m_orientationCombo, m_orientationIndex);
}

void DialogPFXConfig::OnOK(wxCommandEvent&) {
  if (!DoDataExchange(true)) return;
  if (const auto problem = ValidateConfigValues(*this)) {
    Refuse(problem->Message, problem->ControlId);
    return;
  }
  m_blendIndex = m_blendCombo->GetSelection();
  m_orientationIndex = m_orientationCombo->GetSelection();
  // The values handed back are those the boxes hold as the dialog closes.
  if (!DoDataExchange(true)) return;
  EndModal(wxID_OK);
}

void DialogPFXConfig::Refuse(const char* message, int controlId) {
  AppMessageBox(message, this);
  if (auto* box = wxDynamicCast(FindWindow(controlId), wxTextCtrl)) {
    box->SetFocus();
    box->SelectAll();
  }
}
