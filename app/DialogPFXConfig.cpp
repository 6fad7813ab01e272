/*
 * Moves configuration values between the dialog's controls and the ConfigValues members that the
 * dialog object itself carries. OnInitDialog fills the controls from the members; OnOK reads them
 * back, validates them and closes the dialog only when both steps succeed. Table-driven fields go
 * through DoDataExchange in both directions, while the two choice lists are handled apart, by
 * index.
 */
#include "app/DialogPFXConfig.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ConfigValidation.h"
#include "app/DataExchange.h"
#include "app/MessageBox.h"

namespace {

// A control the resource must hold; a mismatch between code and resource
// is a programming error.
template <typename Control>
Control* ControlOf(wxWindow& dialog, int id) {
  // The cast gives null both for a missing control and for one of another class, so the assertion
  // covers either mismatch.
  Control* control = wxDynamicCast(dialog.FindWindow(id), Control);
  wxASSERT_MSG(control != nullptr, wxString::Format("res/DialogPFXConfig.xrc lacks control %d", id));
  return control;
}

std::string TextOf(const wxTextCtrl& box) { return std::string(box.GetValue().utf8_str()); }

// Selecting an index the list does not hold leaves no selection, which then
// reads back as -1.
void SelectIndex(wxChoice& list, int32_t index) {
  // With 5 entries, -1 fails the first test and 5 fails the second; both clear the selection.
  const bool inRange = index >= 0 && static_cast<unsigned>(index) < list.GetCount();
  list.SetSelection(inRange ? index : wxNOT_FOUND);
}

// The labels' boxes were measured for another font; where the text here is a
// pixel or two wider, GTK would wrap it and hide the rest, so widen the box.
void FitLabels(wxWindow& dialog) {
  for (wxWindow* child : dialog.GetChildren()) {
    auto* label = wxDynamicCast(child, wxStaticText);
    if (label == nullptr) continue;
    const int width = label->GetTextExtent(label->GetLabel()).x;
    if (width > label->GetSize().x) label->SetSize(width, label->GetSize().y);
  }
}

}  // namespace

DialogPFXConfig::DialogPFXConfig(wxWindow* parent) {
  // The resource is looked up by the decimal text of the id. Loading has to come first, because
  // the lines below search for controls that it creates.
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", kDialogId));
  FitLabels(*this);
  m_blendCombo = ControlOf<wxChoice>(*this, kBlendComboId);
  m_orientationCombo = ControlOf<wxChoice>(*this, kOrientationComboId);
  Bind(wxEVT_INIT_DIALOG, &DialogPFXConfig::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &DialogPFXConfig::OnOK, this, wxID_OK);
}

int DialogPFXConfig::DoModal() { return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL; }

// Walks the field table once in the direction asked. Each field is stored as soon as it parses, so
// when a later one fails, the earlier members have already changed, while the failing one and
// those after it keep their old values.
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
      // ChangeValue, unlike SetValue, sends no text event, so filling the box does not look like
      // typing.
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
      AppMessageBox(field.kind == ConfigField::Kind::Integer ? kEnterIntegerMessage
                                                              : kEnterNumberMessage);
      box->SetFocus();
      box->SelectAll();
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
  // The checks work on the members, so they need the exchange above to have run. A message leaves
  // the dialog open.
  if (const char* message = ValidateConfigValues(*this)) {
    AppMessageBox(message);
    return;
  }
  // Reached only once validation has passed; a list without a selection stores -1.
  m_blendIndex = m_blendCombo->GetSelection();
  m_orientationIndex = m_orientationCombo->GetSelection();
  // As the framework's OK does: read once more, then close.
  if (!DoDataExchange(true)) return;
  EndModal(wxID_OK);
}
