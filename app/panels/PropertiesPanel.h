#pragma once
// The properties panel docked beside the view: every parameter of the effect
// in a wxPropertyGrid, grouped and labelled as the Configure dialog groups
// and labels them (PanelFields), and the texture file with a picker.
//
// A committed edit (Enter, the focus leaving the field, a spin, a check box,
// a choice) goes to the owner at once, which applies it or refuses it with
// the dialog's message. A refusal is shown under the grid, the field is
// marked and shows its old value again; nothing is applied.
//
// Numbers spin with Up and Down, the mouse wheel over the field and the
// spin buttons; with Shift held, ten steps at a time.
//
// Plain keys (B, P, Space, Enter...) are shortcuts of the main frame; inside
// the panel they type into the fields instead, and only the shortcuts with
// a modifier (Ctrl+Z, Ctrl+S...) reach the frame.

#include <string>

#include <wx/accel.h>
#include <wx/panel.h>

#include "app/core/ConfigValues.h"

class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;
struct PanelGroup;
struct PanelRow;

class PropertiesPanel : public wxPanel {
 public:
  class Owner {
   public:
    virtual ~Owner() = default;
    // The row was committed with `text` (as the dialog's box would hold it:
    // "%d", "%.15g", "1"/"0", a list index). Empty when applied, otherwise
    // the message that refused it.
    virtual std::string CommitRow(const PanelGroup& group, const PanelRow& row,
                                  const std::string& text) = 0;
    // A texture file typed into the texture row (empty: the picker's button
    // was pressed). Empty when the texture changed or the picker was
    // cancelled, otherwise why not.
    virtual std::string CommitTexture(const std::string& path) = 0;
  };

  PropertiesPanel(wxWindow* parent, Owner& owner);

  // Shows the effect's values (Dialog form) and texture file name, and
  // clears any refusal.
  void ShowValues(const ConfigValues& values, const std::string& textureFile);

  // The refusal shown under the grid; empty when none.
  wxString Message() const;
  wxPropertyGrid& Grid() { return *m_grid; }
  // The row of control `controlId` (kTextureRowId: the texture file).
  wxPGProperty* RowProperty(int controlId) const;
  static constexpr int kTextureRowId = 0;

  // Keys typed in the panel stay in it (see above).
  bool IsTopNavigationDomain(NavigationKind kind) const override;

 private:
  void Build();
  // The label column as wide as the longest label, where the grid has room.
  void FitLabelColumn();
  void OnChanging(wxPropertyGridEvent& event);
  void ShowMessage(const wxString& message);

  Owner& m_owner;
  wxPropertyGrid* m_grid = nullptr;
  int m_labelColumnWidth = 0;  // margin, longest label and a gap
  wxStaticText* m_message = nullptr;
  bool m_showing = false;     // ShowValues is writing the rows
  bool m_committing = false;  // the owner is applying a committed value
};
