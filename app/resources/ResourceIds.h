#pragma once
// Command, resource and control ids. The XRC resources name them
// (name="ID_TOOLS_ANIMATE"); RegisterResourceIds gives those names these
// numbers before any resource is loaded, so menus, accelerators and controls
// carry exactly these ids.

// wxWidgets takes menu and command ids below 0x7fff only, so a command's id
// is its string-table id (the number the resources use) minus this offset.
inline constexpr int kCommandIdOffset = 30000;
constexpr int CommandId(int stringId) { return stringId - kCommandIdOffset; }
constexpr int StringIdOfCommand(int commandId) { return commandId + kCommandIdOffset; }

enum ResourceId : int {
  // Resources
  IDD_ABOUTBOX = 100,
  IDR_MAINFRAME = 128,
  IDD_DIALOG_INFO = 132,

  // Strings
  AFX_IDS_APP_TITLE = 57344,
  AFX_IDS_IDLEMESSAGE = 57345,

  // Commands: CommandId(string-table id of the command)
  ID_TOOLS_CONFIGURE = CommandId(32771),
  ID_TOOLS_ANIMATE = CommandId(32772),
  ID_TOOLS_SETTEXTURE = CommandId(32777),
  ID_TOOLS_BACKGROUNDCOLOR = CommandId(32778),
  ID_VIEW_BOUNDINGBOX = CommandId(32780),
  ID_VIEW_CURRENTINFO = CommandId(32783),
  ID_VIEW_PARTICLEEFFECT = CommandId(32786),
  ID_VIEW_PROPERTIES = CommandId(32790),
  ID_VIEW_TIMELINE = CommandId(32800),
  ID_VIEW_LOOP = CommandId(32801),
  ID_VIEW_SMOOTHPLAYBACK = CommandId(32802),
  ID_FILE_EXPORTANIMATION = CommandId(32803),
  ID_FILE_NEW = CommandId(57600),
  ID_FILE_OPEN = CommandId(57601),
  ID_FILE_SAVE = CommandId(57603),
  ID_FILE_SAVE_AS = CommandId(57604),
  ID_FILE_MRU_FILE1 = CommandId(57616),  // .. + 15
  ID_EDIT_COPY = CommandId(57634),
  ID_EDIT_CUT = CommandId(57635),
  ID_EDIT_PASTE = CommandId(57637),
  ID_EDIT_UNDO = CommandId(57643),
  ID_EDIT_REDO = CommandId(57644),
  ID_APP_ABOUT = CommandId(57664),
  ID_APP_EXIT = CommandId(57665),
  ID_NEXT_PANE = CommandId(57680),
  ID_PREV_PANE = CommandId(57681),
  ID_VIEW_STATUS_BAR = CommandId(59393),

  // Strings of the status-bar indicators
  ID_INDICATOR_CAPS = 59137,
  ID_INDICATOR_NUM = 59138,
  ID_INDICATOR_SCRL = 59139,

  // Controls of the About box and the Current Info dialog
  IDC_ABOUT_ICON = 1001,
  IDC_LAST_UPDATE = 1020,
  IDC_AVERAGE_UPDATE = 1021,
  IDC_LAST_DRAW = 1022,
  IDC_AVERAGE_DRAW = 1023,
  IDC_LIVING_PARTICLES = 1024,
  IDC_FINGERPRINT = 1025,
};

inline constexpr int kMaxRecentFiles = 8;

// Gives every name above its number in the XRC id table. Call once, before
// loading resources; other dialogs may register their own names the same way
// (wxXmlResource::GetXRCID(name, number)) before they are loaded.
void RegisterResourceIds();
