/*
 * Finds a dialog's font by trial: from the user's GUI font size it steps down until both the
 * dialog's area and its label texts fit. Sizes are read from the XRC node's children, not from
 * live controls, and turned into pixels with a letter width measured anew at each font size.
 * Nothing is kept between calls.
 */
#include "app/dialogs/DialogUnits.h"

#include <vector>

#include <wx/settings.h>
#include <wx/window.h>
#include <wx/xml/xml.h>

namespace {

// A size in dialog units as XRC writes it: "66,8d".
bool ParseDialogUnits(const wxString& text, wxSize& size) {
  // On failure `size` keeps what the caller put in it; a size without the final "d" counts as
  // failure.
  long x = 0, y = 0;
  if (!text.EndsWith("d")) return false;
  const wxString numbers = text.Left(text.length() - 1);
  if (!numbers.BeforeFirst(',').ToLong(&x) || !numbers.AfterFirst(',').ToLong(&y)) return false;
  size = wxSize(static_cast<int>(x), static_cast<int>(y));
  return true;
}

wxString ChildText(const wxXmlNode& object, const wxString& name) {
  for (const wxXmlNode* child = object.GetChildren(); child; child = child->GetNext()) {
    if (child->GetName() == name) return child->GetNodeContent();
  }
  return wxString();
}

struct Label {
  wxString Text;
  int WidthUnits;  // dialog units
};

std::vector<Label> LabelsOf(const wxXmlNode& dialog) {
  std::vector<Label> labels;
  // Only direct children are looked at, so a text nested deeper is not checked.
  for (const wxXmlNode* object = dialog.GetChildren(); object; object = object->GetNext()) {
    if (object->GetAttribute("class") != "wxStaticText") continue;
    wxSize size;
    if (!ParseDialogUnits(ChildText(*object, "size"), size)) continue;
    labels.push_back({ChildText(*object, "label"), size.x});
  }
  return labels;
}

// Pixels per four (across) and per eight (down) dialog units for `font`,
// computed as wxWidgets converts dialog units.
wxSize DialogUnitBase(wxWindow& measurer, const wxFont& font) {
  int width = 0, height = 0;
  measurer.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height,
                         nullptr, nullptr, &font);
  // width / 26 is twice the average letter width, so adding 1 and halving rounds to the nearest
  // pixel: 390 gives 15, then 8.
  return wxSize((width / 26 + 1) / 2, height);
}

}  // namespace

wxFont ChooseDialogUnitsFont(const wxXmlNode& dialog, const wxSize& maxClient, wxWindow& measurer) {
  wxSize dialogUnits;
  ParseDialogUnits(ChildText(dialog, "size"), dialogUnits);
  const std::vector<Label> labels = LabelsOf(dialog);

  const wxFont userFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  wxFont font = userFont;
  // Quarter points, down to 6 points.
  for (double points = userFont.GetFractionalPointSize(); points >= 6; points -= 0.25) {
    font.SetFractionalPointSize(points);
    const wxSize base = DialogUnitBase(measurer, font);
    if (dialogUnits.x * base.x / 4 > maxClient.x || dialogUnits.y * base.y / 8 > maxClient.y) continue;
    bool labelsFit = true;
    for (const Label& label : labels) {
      int textWidth = 0, textHeight = 0;
      measurer.GetTextExtent(label.Text, &textWidth, &textHeight, nullptr, nullptr, &font);
      // A box of 66 units at a base of 7 is 66 * 7 / 4 = 115 pixels wide, so a text of 116 rejects
      // this size.
      if (textWidth > label.WidthUnits * base.x / 4) {
        labelsFit = false;
        break;
      }
    }
    if (labelsFit) return font;
  }
  // A user font below 6 points skips the loop and comes back unchanged.
  return font;
}
