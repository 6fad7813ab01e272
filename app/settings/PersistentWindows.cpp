/*
 * Saves and restores the main window's placement and the side panel's state through wxWidgets'
 * persistence classes. The main window's object follows size and move events to remember the last
 * normal rectangle, which Save writes along with the maximised flag; Restore fits the stored
 * rectangle to a screen before using it. The panel's object keeps no state and asks the splitter
 * directly.
 */
#include "app/settings/PersistentWindows.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/persist/window.h>
#include <wx/toplevel.h>

#include "app/core/WindowPlacement.h"
#include "app/panels/PanelSplitter.h"

namespace {

constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
constexpr int kMaxPanelWidth = 4000;

class PersistentMainWindow : public wxPersistentWindow<wxTopLevelWindow> {
 public:
  // m_normal starts as the current rectangle, so Save has a usable value even if no size or move
  // event ever arrives.
  explicit PersistentMainWindow(wxTopLevelWindow* window)
      : wxPersistentWindow<wxTopLevelWindow>(window), m_normal(window->GetRect()) {
    // A maximised window's size is the screen's: keep the one it goes back to.
    window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // Skip lets the window's own size handling still run; without it the layout would not
      // follow.
      event.Skip();
      Track();
    });
    window->Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
      event.Skip();
      Track();
    });
  }

  wxString GetKind() const override { return "Main Window"; }

  void Save() const override {
    SaveValue("X", m_normal.x);
    SaveValue("Y", m_normal.y);
    SaveValue("Width", m_normal.width);
    SaveValue("Height", m_normal.height);
    SaveValue("Maximized", Get()->IsMaximized());
  }

  bool Restore() override {
    int x = 0, y = 0, width = 0, height = 0;
    // All four numbers are needed; if one is missing, the window is left untouched and false is
    // returned.
    if (!RestoreValue("X", &x) || !RestoreValue("Y", &y) || !RestoreValue("Width", &width) ||
        !RestoreValue("Height", &height)) {
      return false;
    }
    // The centre decides: x 100 and width 800 test the point at 500, so a window hanging partly
    // over an edge still counts for the screen holding its middle.
    wxTopLevelWindow* window = Get();
    // The screen the window was on, else the one it is on now.
    int display = wxDisplay::GetFromPoint(wxPoint(x + width / 2, y + height / 2));
    if (display == wxNOT_FOUND) display = wxDisplay::GetFromWindow(window);
    // Display 0 is the last resort when neither lookup finds one. The client area leaves out task
    // bars and the like.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const ScreenRect fitted = FitOnScreen({x, y, width, height}, {area.x, area.y, area.width, area.height},
                                          kMinWindowWidth, kMinWindowHeight);
    m_normal = wxRect(fitted.X, fitted.Y, fitted.Width, fitted.Height);
    window->SetSize(m_normal);
    bool maximized = false;
    // Comes after SetSize, so the window has its normal rectangle to go back to.
    if (RestoreValue("Maximized", &maximized) && maximized) window->Maximize();
    return true;
  }

 private:
  void Track() {
    const wxTopLevelWindow* window = Get();
    // In these three states the rectangle is not the user's chosen one, so the previous value
    // stays.
    if (!window->IsMaximized() && !window->IsIconized() && !window->IsFullScreen()) m_normal = window->GetRect();
  }

  wxRect m_normal;
};

class PersistentPanel : public wxPersistentWindow<PanelSplitter> {
 public:
  using wxPersistentWindow<PanelSplitter>::wxPersistentWindow;

  wxString GetKind() const override { return "Properties Panel"; }

  void Save() const override {
    SaveValue("Visible", Get()->PanelShown());
    SaveValue("Width", Get()->PanelWidth());
  }

  // Shown, 320 pixels wide, unless the file says otherwise.
  bool Restore() override {
    PanelSplitter* splitter = Get();
    int width = 0;
    if (RestoreValue("Width", &width)) {
      // The stored width may come from an edited file, so it is bounded: 9000 becomes 4000.
      splitter->SetPanelWidth(std::clamp(width, PanelSplitter::kMinPaneWidth, kMaxPanelWidth));
    }
    // RestoreValue leaves the variable alone when nothing is stored, so the panel is shown by
    // default.
    bool visible = true;
    RestoreValue("Visible", &visible);
    splitter->ShowPanel(visible);
    return true;
  }
};

}  // namespace

wxPersistentObject* MakePersistentMainWindow(wxTopLevelWindow* window) { return new PersistentMainWindow(window); }

wxPersistentObject* MakePersistentPanel(PanelSplitter* splitter) { return new PersistentPanel(splitter); }
