/*
 * Builds the main window around one document and turns menu, keyboard, close and drop events into
 * calls on the view, the file commands, the live editing and its undo history. The constructor
 * creates the parts in the order they depend on each other, and the routing functions then bind
 * command ids to small lambdas that hold pointers to those parts. Menu check marks are read from
 * the current state through update events, while idle events refresh the title, the lock-key panes
 * and the Edit labels. The layout goes to the settings file on closing, and the panel and timeline
 * switches also save at once.
 */
#include "app/CMainFrame.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/exporting/AnimationExport.h"
#include "app/dialogs/CAboutDlg.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/editing/LiveEditing.h"
#include "app/panels/PanelSettings.h"
#include "app/panels/PanelSplitter.h"
#include "app/PixelFormat.h"
#include "app/panels/PropertiesPanel.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Resources.h"
#include "app/settings/PersistentWindows.h"
#include "app/settings/SettingsPersistence.h"
#include "app/panels/TimelineBar.h"
#include "app/WxFileCommandHost.h"
#include "app/core/FileCommands.h"

// The order of the calls matters. The status bar comes before the view callbacks that write to it,
// the live editing needs the view, and the file host needs both. RouteCommands copies the pointer
// in m_files and takes a reference to the history of m_live, so both must exist by then.
CMainFrame::CMainFrame(CQuasmirDoc& document, AnimationClock::TickSource ticks)
    : wxFrame(nullptr, wxID_ANY, LoadResourceString(AFX_IDS_APP_TITLE), wxDefaultPosition,
              wxSize(800, 600)),
      m_document(document) {
  SetIcons(LoadAppIcon());
  CreateMenuAndAccelerators();
  CreateStatusBarPanes();
  CreateView(std::move(ticks));
  CreatePropertiesPanel();
  RestoreWindowPlacement();
  m_fileHost = std::make_unique<WxFileCommandHost>(*this, *m_view, *m_live);
  m_files = std::make_unique<FileCommands>(m_document, *m_fileHost);
  RouteCommands();
  LayOutViewAndTimeline();
  m_fileHost->RefreshRecentFileMenu();
  DragAcceptFiles(true);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  // The title follows the document's title and modified flag, and the Edit
  // menu the history, whatever changed them.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateIndicators();
    UpdateTitle();
    UpdateEditMenu();
    event.Skip();
  });
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateView(AnimationClock::TickSource ticks) {
  // The splitter is a child of the frame and the view a child of the splitter, so wxWidgets
  // destroys them with the frame; m_splitter and m_view own nothing.
  m_splitter = new PanelSplitter(this);
  m_view = new CQuasmirView(m_splitter, &m_document, ChoosePixelFormat(), std::move(ticks));
}

void CMainFrame::CreateMenuAndAccelerators() {
  wxMenuBar* menuBar = wxXmlResource::Get()->LoadMenuBar("IDR_MAINFRAME");
  // Without the menu resource the frame gets neither a menu bar nor accelerators, which is why
  // UpdateEditMenu checks for a null menu bar.
  if (!menuBar) return;
  // Each item's status-bar prompt comes from the string table.
  for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
    for (wxMenuItem* item : menuBar->GetMenu(i)->GetMenuItems()) {
      if (!item->IsSeparator()) item->SetHelp(LoadCommandPrompt(item->GetId()));
    }
  }
  SetMenuBar(menuBar);
  // Keys without a modifier (B, P, I, T, Space, Enter) fire only through an
  // accelerator table of the frame, not through the menu labels.
  SetAcceleratorTable(LoadAcceleratorTable("IDR_MAINFRAME"));
}

void CMainFrame::CreateStatusBarPanes() {
  m_statusBar = CreateStatusBar(kPaneCount, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
  const int indicatorWidth = GetTextExtent("SCRL").x + 16;
  // The pane is sized from a long sample text plus 16 pixels, so its width stays put while the
  // figures change.
  const int figuresWidth =
      GetTextExtent("100000 particles, sim 10.000 ms/period, frame 100.000 ms, 60.0 fps").x + 16;
  // A negative width is a share of the space left over, so the message pane takes what the four
  // fixed panes leave.
  const int widths[kPaneCount] = {-1, figuresWidth, indicatorWidth, indicatorWidth, indicatorWidth};
  m_statusBar->SetStatusWidths(kPaneCount, widths);
  SetStatusText(LoadResourceString(AFX_IDS_IDLEMESSAGE), kMessagePane);
}

void CMainFrame::UpdateIndicators() {
  if (!m_statusBar) return;
  const std::pair<int, int> indicators[] = {
      {kCapsPane, ID_INDICATOR_CAPS}, {kNumPane, ID_INDICATOR_NUM}, {kScrollPane, ID_INDICATOR_SCRL}};
  // Matched with `indicators` by position: keys[1], Num Lock, lights kNumPane. Both arrays must
  // keep the same order.
  const wxKeyCode keys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
  for (size_t i = 0; i < 3; ++i) {
    const auto [pane, stringId] = indicators[i];
    const wxString text = wxGetKeyState(keys[i]) ? LoadResourceString(stringId) : wxString();
    // This runs on idle events, so the pane is written only when its text differs, which avoids
    // needless repaints.
    if (m_statusBar->GetStatusText(pane) != text) m_statusBar->SetStatusText(text, pane);
  }
}

// Live editing and the panel refer to each other: the panel takes `live` when it is constructed,
// and SetPanel then completes the link the other way. The splitter's saved state is restored last,
// once both panes are in place.
void CMainFrame::CreatePropertiesPanel() {
  m_live = std::make_unique<LiveEditing>(m_document, *m_view, *this);
  LiveEditing* live = m_live.get();
  m_view->OnEffectEdited = [live](const std::string& step) { live->EffectEdited(step); };
  m_panel = new PropertiesPanel(m_splitter, *live);
  live->SetPanel(m_panel);
  m_splitter->SetPanes(m_view, m_panel);
  SettingsPersistence::Get().RegisterAndRestoreFromFile(m_splitter, MakePersistentPanel(m_splitter));
}

void CMainFrame::RestoreWindowPlacement() {
  // The view keeps the size the window had without the panel.
  if (PropertiesPanelShown()) SetSize(GetSize().x + m_splitter->PanelWidth(), GetSize().y);
  SettingsPersistence::Get().RegisterAndRestoreFromFile(this, MakePersistentMainWindow(this));
}

void CMainFrame::ShowPropertiesPanel(bool show) { m_splitter->ShowPanel(show); }

bool CMainFrame::PropertiesPanelShown() const { return m_splitter->PanelShown(); }

void CMainFrame::SaveWindowLayout() {
  SettingsPersistence::Get().SaveToFile({this, m_splitter});
  SaveTimelineShown();
}

void CMainFrame::SaveTimelineShown() const {
  PanelSettings settings;
  // A bar that does not exist yet counts as visible.
  settings.TimelineVisible = !m_timelineBar || m_timelineBar->IsShown();
  SavePanelSettings(settings);
}

void CMainFrame::LayOutViewAndTimeline() {
  m_timelineBar = new TimelineBar(this, *m_view);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the splitter all the height that the timeline bar, with proportion 0, does
  // not need.
  sizer->Add(m_splitter, 1, wxEXPAND);
  sizer->Add(m_timelineBar, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(2));
  SetSizer(sizer);
  m_timelineBar->Show(LoadPanelSettings().TimelineVisible);
  m_view->ShowFigures = [this](const wxString& text) {
    if (m_statusBar->GetStatusText(kFiguresPane) != text) m_statusBar->SetStatusText(text, kFiguresPane);
  };
  m_view->ShowSeekProgress = [this](const wxString& text) {
    // An empty text means the seek is over, so the idle prompt comes back in place of the
    // progress.
    m_statusBar->SetStatusText(text.empty() ? LoadResourceString(AFX_IDS_IDLEMESSAGE) : text, kMessagePane);
  };
  // The hook sees a key before the focused child window does, so Escape works wherever the focus
  // is in the frame.
  Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
  RouteTimelineCommands();
}

void CMainFrame::RouteTimelineCommands() {
  CQuasmirView* view = m_view;
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    m_timelineBar->Show(!m_timelineBar->IsShown());
    // Show alone does not run the sizer again; without Layout the splitter would keep its old
    // height.
    Layout();
    SaveTimelineShown();
  }, ID_VIEW_TIMELINE);
  Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->OnViewLoop(); }, ID_VIEW_LOOP);
  Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->OnViewSmoothPlayback(); }, ID_VIEW_SMOOTHPLAYBACK);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_timelineBar->IsShown()); },
       ID_VIEW_TIMELINE);
  Bind(wxEVT_UPDATE_UI, [view](wxUpdateUIEvent& event) { event.Check(view->Timeline().Loop); }, ID_VIEW_LOOP);
  Bind(wxEVT_UPDATE_UI, [view](wxUpdateUIEvent& event) { event.Check(view->m_smoothPlayback); },
       ID_VIEW_SMOOTHPLAYBACK);
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && m_view->Timeline().Seeking()) {
    m_view->CancelSeek();
    // Returning without Skip consumes the key. When no seek is pending, Escape goes on to the
    // focused control like other keys.
    return;
  }
  event.Skip();
}

wxString CMainFrame::EditMenuLabel(int id) const {
  const EffectHistory& history = m_live->History();
  // Any id other than ID_EDIT_UNDO gets the redo label. The tab separates the label from the
  // shortcut in a wxWidgets menu item.
  return id == ID_EDIT_UNDO ? history.UndoLabel() + "\tCtrl+Z" : history.RedoLabel() + "\tCtrl+Y";
}

// GTK sizes a menu before the update events of its opening change its
// labels: a label that changes then shows cut off and without its shortcut.
void CMainFrame::UpdateEditMenu() {
  wxMenuBar* menuBar = GetMenuBar();
  if (!menuBar || !m_live) return;
  for (const int id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
    const wxString label = EditMenuLabel(id);
    if (menuBar->GetLabel(id) != label) menuBar->SetLabel(id, label);
  }
}

// A modified document titled "fire" gives "*fire - Vornidax". The comparison keeps idle passes
// from setting an unchanged title.
void CMainFrame::UpdateTitle() {
  const wxString title = (m_document.IsModified() ? "*" : "") + wxString::FromUTF8(m_document.GetTitle()) +
                         " - " + LoadResourceString(AFX_IDS_APP_TITLE);
  if (GetTitle() != title) SetTitle(title);
}

void CMainFrame::RouteCommands() {
  // The action is copied into the handler, which outlives this function. Actions must therefore
  // capture the local pointers `view` and `files` by value.
  auto route = [this](int id, auto action) {
    Bind(wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
  };
  auto check = [this](int id, auto isChecked) {
    Bind(wxEVT_UPDATE_UI, [isChecked](wxUpdateUIEvent& event) { event.Check(isChecked()); }, id);
  };
  CQuasmirView* view = m_view;
  FileCommands* files = m_files.get();
  // The view's commands.
  route(ID_TOOLS_ANIMATE, [view] { view->OnToolsAnimate(); });
  route(ID_VIEW_BOUNDINGBOX, [view] { view->OnViewBoundingBox(); });
  route(ID_VIEW_PARTICLEEFFECT, [view] { view->OnViewParticleEffect(); });
  route(ID_TOOLS_SETTEXTURE, [view] { view->OnToolsSetTexture(); });
  route(ID_TOOLS_BACKGROUNDCOLOR, [view] { view->OnToolsBackgroundColor(); });
  route(ID_TOOLS_CONFIGURE, [view] { view->OnToolsConfigure(); });
  route(ID_VIEW_CURRENTINFO, [view] { view->OnViewCurrentInfo(); });
  check(ID_TOOLS_ANIMATE, [view] { return view->m_animate; });
  check(ID_VIEW_BOUNDINGBOX, [this] { return m_document.m_showBoundingBox; });
  check(ID_VIEW_PARTICLEEFFECT, [this] { return m_document.m_showParticleEffect; });
  // The file commands.
  route(ID_FILE_NEW, [files] { files->OnFileNew(); });
  route(ID_FILE_OPEN, [files] { files->OnFileOpen(); });
  route(ID_FILE_SAVE, [files] { files->OnFileSave(); });
  route(ID_FILE_SAVE_AS, [files] { files->OnFileSaveAs(); });
  route(ID_FILE_EXPORTANIMATION, [this] {
    // An empty message leaves the status bar as it is.
    const wxString message = ExportAnimation(*m_view, this);
    if (!message.empty()) SetStatusText(message, kMessagePane);
  });
  Bind(
      wxEVT_MENU,
      [this, files](wxCommandEvent& event) {
        // The menu ids are consecutive, so the offset from the first is the index in the list: the
        // third item gives 2. An empty path opens nothing.
        const std::string path = m_fileHost->RecentFile(static_cast<size_t>(event.GetId() - ID_FILE_MRU_FILE1));
        if (!path.empty()) files->OnOpenRecentFile(path);
      },
      ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kMaxRecentFiles - 1);
  // The frame's and the application's.
  route(ID_VIEW_STATUS_BAR, [this] {
    m_statusBar->Show(!m_statusBar->IsShown());
    // The size event makes the frame lay out its client area again with or without the bar.
    SendSizeEvent();
  });
  check(ID_VIEW_STATUS_BAR, [this] { return m_statusBar->IsShown(); });
  route(ID_VIEW_PROPERTIES, [this] {
    ShowPropertiesPanel(!PropertiesPanelShown());
    SettingsPersistence::Get().SaveToFile({m_splitter});
  });
  check(ID_VIEW_PROPERTIES, [this] { return PropertiesPanelShown(); });
  // Edit: the history names the step each item acts on.
  EffectHistory& history = m_live->History();
  route(ID_EDIT_UNDO, [&history] { history.Undo(); });
  route(ID_EDIT_REDO, [&history] { history.Redo(); });
  Bind(wxEVT_UPDATE_UI, [this, &history](wxUpdateUIEvent& event) {
    event.SetText(EditMenuLabel(ID_EDIT_UNDO));
    event.Enable(history.CanUndo());
  }, ID_EDIT_UNDO);
  Bind(wxEVT_UPDATE_UI, [this, &history](wxUpdateUIEvent& event) {
    event.SetText(EditMenuLabel(ID_EDIT_REDO));
    event.Enable(history.CanRedo());
  }, ID_EDIT_REDO);
  // Close sends the close event, so Exit passes through OnClose and its check for unsaved changes.
  route(ID_APP_EXIT, [this] { Close(); });
  route(ID_APP_ABOUT, [] {
    CAboutDlg dialog;
    dialog.ShowModal();
  });
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // When the close cannot be refused, SaveModified is not called at all. Otherwise a false result
  // from it keeps the window and the document untouched.
  if (event.CanVeto() && !m_files->SaveModified()) {
    event.Veto();
    return;
  }
  // The layout is read from live windows, so it must be saved before Destroy.
  SaveWindowLayout();
  m_document.DeleteContents();
  Destroy();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  Raise();
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    // Files are opened in the order given, and the result is not looked at, so one that fails does
    // not stop the next.
    m_files->OpenDocumentFile(event.GetFiles()[i].utf8_string());
  }
}
