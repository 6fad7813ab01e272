#pragma once
// The font of a dialog laid out in dialog units. A dialog unit is a quarter
// of the font's average letter width across and an eighth of its height
// down, so the font decides the dialog's size on the screen: the user's GUI
// font may make a large dialog taller than the screen, and the rounding of
// the letter width may leave a label a few pixels short of its text.

#include <wx/font.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxXmlNode;

// The largest size of the GUI font, no larger than the user's own, at which
// the dialog of XRC node `dialog` has a client area within `maxClient` and
// the text of every label (wxStaticText) fits the box the resource gives it.
// When no size does, the smallest one tried. `measurer` is any created
// window (text is measured through it).
wxFont ChooseDialogUnitsFont(const wxXmlNode& dialog, const wxSize& maxClient, wxWindow& measurer);
