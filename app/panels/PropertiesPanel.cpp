#include "app/panels/PropertiesPanel.h"

#include <algorithm>

#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/PanelFields.h"
#include "app/resources/Resources.h"

namespace {

// Where a row's property keeps its place in PanelGroups.
struct RowRef : wxClientData {
  RowRef(const PanelGroup& group, const PanelRow& row) : Group(group), Row(row) {}
  const PanelGroup& Group;
  const PanelRow& Row;
};

const RowRef* RefOf(wxPGProperty* property) {
  return property ? static_cast<const RowRef*>(property->GetClientObject()) : nullptr;
}

wxString RowName(int controlId) { return wxString::Format("row%d", controlId); }

bool IsNumberRow(int controlId) {
  if (controlId == IDC_BLEND || controlId == IDC_ORIENTATION) return false;
  for (const ConfigField& field : ConfigFields()) {
    if (field.controlId == controlId) return field.kind != ConfigField::Kind::Check;
  }
  return false;
}

// A row's value as the dialog's box would hold it: a check box's state as
// "1" or "0", a list's index, a number's text.
std::string TextOf(const wxVariant& value) {
  if (value.GetType() == "bool") return std::string(1, value.GetBool() ? '1' : '0');
  if (value.GetType() == "long") return std::to_string(value.GetLong());
  return value.GetString().utf8_string();
}

// One spin of the number in the field being edited, committed at once.
void SpinField(wxPropertyGrid& grid, wxPGProperty& property, wxTextCtrl& text, bool up,
               bool big) {
  const RowRef* ref = RefOf(&property);
  if (ref == nullptr) return;
  const auto spun =
      SpinText(ref->Row.ControlId, text.GetValue().utf8_string(), ref->Row.Step, up, big);
  if (!spun) return;
  text.ChangeValue(wxString::FromUTF8(*spun));
  text.SetInsertionPointEnd();
  grid.EditorsValueWasModified();
  grid.CommitChangesFromEditor();
}

// A text field whose number spins with Up and Down (Shift: ten steps), read
// and written by the dialog's rules (SpinText). wxWidgets' own spin editor
// reads numbers in the user's locale and admits only digits, and its GTK
// buttons do not fit a row. The wheel is the panel's (GTK gives it to the
// grid).
//
// The field's own handler takes the keys: it runs after whatever the grid
// does with the event, and by not passing it on keeps GTK from moving the
// focus with the arrow keys.
class SpinTextEditor : public wxPGTextCtrlEditor {
 public:
  wxString GetName() const override { return "VornidaxSpinText"; }

  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                const wxSize& size) const override {
    wxPGWindowList controls = wxPGTextCtrlEditor::CreateControls(grid, property, pos, size);
    auto* text = wxDynamicCast(controls.m_primary, wxTextCtrl);
    if (text == nullptr) return controls;
    text->Bind(wxEVT_KEY_DOWN, [grid, property, text](wxKeyEvent& event) {
      const int key = event.GetKeyCode();
      if ((key != WXK_UP && key != WXK_DOWN) || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
      }
      SpinField(*grid, *property, *text, key == WXK_UP, event.ShiftDown());
    });
    return controls;
  }
};

wxPGEditor* SpinEditor() {
  static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new SpinTextEditor);
  return editor;
}

}  // namespace

PropertiesPanel::PropertiesPanel(wxWindow* parent, Owner& owner)
    : wxPanel(parent, wxID_ANY), m_owner(owner) {
  Build();
  SetAcceleratorTable(LoadModifiedAccelerators("IDR_MAINFRAME"));
}

bool PropertiesPanel::IsTopNavigationDomain(NavigationKind kind) const {
  return kind == Navigation_Accel;
}

void PropertiesPanel::Build() {
  m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxPG_DEFAULT_STYLE);
  for (const PanelGroup& group : PanelGroups()) {
    m_grid->Append(new wxPropertyCategory(group.Title));
    for (const PanelRow& row : group.Rows) {
      wxPGProperty* property = nullptr;
      const wxString name = RowName(row.ControlId);
      const auto& entries = ListEntries(row.ControlId);
      if (!entries.empty()) {
        wxPGChoices choices;
        for (size_t i = 0; i < entries.size(); ++i) choices.Add(entries[i], static_cast<int>(i));
        property = new wxEnumProperty(row.Label, name, choices, 0);
      } else if (IsNumberRow(row.ControlId)) {
        property = new wxStringProperty(row.Label, name);
      } else {
        property = new wxBoolProperty(row.Label, name, false);
      }
      m_grid->Append(property);
      if (IsNumberRow(row.ControlId)) property->SetEditor(SpinEditor());
      if (dynamic_cast<wxBoolProperty*>(property)) property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
      property->SetClientObject(new RowRef(group, row));
    }
  }
  m_grid->Append(new wxPropertyCategory("Texture"));
  wxPGProperty* texture = m_grid->Append(new wxStringProperty("Texture File", "texture"));
  texture->SetEditor(wxPGEditor_TextCtrlAndButton);
  // The label column fits the longest label; the values take the rest.
  int widestLabel = 0;
  for (wxPropertyGridIterator it = m_grid->GetIterator(); !it.AtEnd(); ++it) {
    widestLabel = std::max(widestLabel, m_grid->GetTextExtent((*it)->GetLabel()).x);
  }
  m_labelColumnWidth = m_grid->GetMarginWidth() + widestLabel + FromDIP(12);
  // The grid narrows its label column to fit while it is small (before the
  // frame has laid it out): put the column back whenever it is resized,
  // once the grid has taken its new size (at once when the panel's size
  // changed, so that no frame shows the narrow column).
  m_grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { FitLabelColumn(); });
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
    Layout();
    FitLabelColumn();
  });

  m_message = new wxStaticText(this, wxID_ANY, wxString());
  m_message->SetForegroundColour(*wxRED);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_grid, 1, wxEXPAND);
  sizer->Add(m_message, 0, wxEXPAND | wxALL, 4);
  SetSizer(sizer);

  m_grid->Bind(wxEVT_PG_CHANGING, &PropertiesPanel::OnChanging, this);
  // GTK gives the wheel over a field to the grid, which would scroll.
  m_grid->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    wxWindow* field = m_grid->GetEditorControl();
    auto* text = wxDynamicCast(field, wxTextCtrl);
    wxPGProperty* selected = m_grid->GetSelection();
    const wxPoint at =
        static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition());
    const bool overNumber = text && selected && selected->GetEditorClass() == SpinEditor() &&
                            field->GetScreenRect().Contains(at);
    if (!overNumber || event.GetWheelRotation() == 0) {
      event.Skip();
      return;
    }
    SpinField(*m_grid, *selected, *text, event.GetWheelRotation() > 0, event.ShiftDown());
  });
  // The texture row's button opens the picker.
  m_grid->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const std::string refusal = m_owner.CommitTexture(std::string());
    ShowMessage(wxString::FromUTF8(refusal));
  });
}

void PropertiesPanel::FitLabelColumn() {
  const int fitting = std::min(m_labelColumnWidth, m_grid->GetClientSize().x - FromDIP(40));
  if (fitting > 0 && m_grid->GetSplitterPosition() != fitting) m_grid->SetSplitterPosition(fitting);
}

wxPGProperty* PropertiesPanel::RowProperty(int controlId) const {
  return m_grid->GetPropertyByName(controlId == kTextureRowId ? wxString("texture")
                                                              : RowName(controlId));
}

void PropertiesPanel::ShowValues(const ConfigValues& values, const std::string& textureFile) {
  if (m_committing) {
    // The grid is deciding about a value and writes it once this returns;
    // the effect's values (which may differ from the text: "12abc" is 12)
    // come after.
    CallAfter([this, values, textureFile] { ShowValues(values, textureFile); });
    return;
  }
  m_showing = true;
  for (const PanelGroup& group : PanelGroups()) {
    for (const PanelRow& row : group.Rows) {
      wxPGProperty* property = RowProperty(row.ControlId);
      const std::string text = RowText(values, row.ControlId);
      // No flags: the field being edited is updated below, in place.
      if (IsNumberRow(row.ControlId)) {
        property->SetValue(wxString::FromUTF8(text), nullptr, 0);
      } else if (dynamic_cast<wxBoolProperty*>(property)) {
        property->SetValue(text == "1", nullptr, 0);
      } else {
        property->SetValue(static_cast<long>(std::stol(text)), nullptr, 0);
      }
    }
  }
  RowProperty(kTextureRowId)->SetValue(wxString::FromUTF8(textureFile), nullptr, 0);
  // The field being edited shows the new value too; updating it in place
  // keeps its focus.
  wxPGProperty* selected = m_grid->GetSelection();
  if (selected && m_grid->GetEditorControl()) {
    selected->GetEditorClass()->UpdateControl(selected, m_grid->GetEditorControl());
  }
  m_grid->Refresh();
  m_showing = false;
  ShowMessage(wxString());
}

wxString PropertiesPanel::Message() const { return m_message->GetLabel(); }

void PropertiesPanel::ShowMessage(const wxString& message) {
  if (m_message->GetLabel() == message) return;
  m_message->SetLabel(message);
  m_message->Wrap(std::max(GetClientSize().x - 8, 40));
  Layout();
}

// Every committed value is decided here, before the grid takes it: applied
// through the owner, or refused with its message and the old value kept.
void PropertiesPanel::OnChanging(wxPropertyGridEvent& event) {
  if (m_showing) return;
  wxPGProperty* property = event.GetProperty();
  const wxVariant value = event.GetValue();
  std::string refusal;
  m_committing = true;
  if (property == RowProperty(kTextureRowId)) {
    refusal = m_owner.CommitTexture(value.GetString().utf8_string());
  } else if (const RowRef* ref = RefOf(property)) {
    refusal = m_owner.CommitRow(ref->Group, ref->Row, TextOf(value));
  }
  m_committing = false;
  if (refusal.empty()) return;
  event.Veto();
  event.SetValidationFailureBehavior(wxPG_VFB_MARK_CELL);
  ShowMessage(wxString::FromUTF8(refusal));
  // The field shows the value that stays.
  CallAfter([this, property] {
    if (m_grid->GetSelection() == property && m_grid->GetEditorControl()) {
      property->GetEditorClass()->UpdateControl(property, m_grid->GetEditorControl());
    }
  });
}
