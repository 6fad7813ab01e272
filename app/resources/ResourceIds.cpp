/*
 * Ties the spelling of each listed id to its number in the XRC id table, by walking one constant
 * list of name and number pairs.
 */
#include "app/resources/ResourceIds.h"

#include <wx/xrc/xmlres.h>

namespace {
struct NamedId {
  const char* Name;
  int Id;
};

// The # operator takes the argument as spelled, so name and number come from one word and cannot
// drift apart: NAMED(ID_TOOLS_ANIMATE) gives {"ID_TOOLS_ANIMATE", 2772}.
#define NAMED(id) {#id, id}
constexpr NamedId kNamedIds[] = {
    NAMED(IDD_ABOUTBOX),         NAMED(IDR_MAINFRAME),        NAMED(IDD_DIALOG_INFO),
    NAMED(ID_TOOLS_CONFIGURE),   NAMED(ID_TOOLS_ANIMATE),     NAMED(ID_TOOLS_SETTEXTURE),
    NAMED(ID_TOOLS_BACKGROUNDCOLOR), NAMED(ID_VIEW_BOUNDINGBOX), NAMED(ID_VIEW_CURRENTINFO),
    NAMED(ID_VIEW_PARTICLEEFFECT), NAMED(ID_FILE_NEW),        NAMED(ID_FILE_OPEN),
    NAMED(ID_FILE_SAVE),         NAMED(ID_FILE_SAVE_AS),
    NAMED(ID_FILE_MRU_FILE1),    NAMED(ID_EDIT_COPY),         NAMED(ID_EDIT_CUT),
    NAMED(ID_EDIT_PASTE),        NAMED(ID_EDIT_UNDO),         NAMED(ID_APP_ABOUT),
    NAMED(ID_APP_EXIT),          NAMED(ID_NEXT_PANE),         NAMED(ID_PREV_PANE),
    NAMED(ID_VIEW_STATUS_BAR),   NAMED(IDC_ABOUT_ICON),       NAMED(ID_EDIT_REDO),
    NAMED(ID_VIEW_PROPERTIES),   NAMED(ID_VIEW_TIMELINE),     NAMED(ID_VIEW_LOOP),
    NAMED(ID_VIEW_SMOOTHPLAYBACK), NAMED(ID_FILE_EXPORTANIMATION),
    NAMED(IDC_LAST_UPDATE),      NAMED(IDC_AVERAGE_UPDATE),   NAMED(IDC_LAST_DRAW),
    NAMED(IDC_AVERAGE_DRAW),     NAMED(IDC_LIVING_PARTICLES),   NAMED(IDC_FINGERPRINT),
};
#undef NAMED
}  // namespace

void RegisterResourceIds() {
  // GetXRCID uses the given number only when the name has no id yet. A name first met while
  // loading a resource would keep the id made up for it then.
  for (const NamedId& named : kNamedIds) wxXmlResource::GetXRCID(named.Name, named.Id);
  // The OK button of the dialogs is the stock id (XRC knows "wxID_OK").
}
