#include "app/editing/DiskWatcher.h"

#include <chrono>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/toplevel.h>

namespace {

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string FolderOf(const std::string& path) {
  return wxFileName(wxString::FromUTF8(path)).GetPath().utf8_string();
}

// While a modal dialog runs (Configure, a file dialog, the reload question
// itself), the document must not change under it.
bool ModalDialogShown() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = wxDynamicCast(window, wxDialog);
    if (dialog && dialog->IsModal()) return true;
  }
  return false;
}

bool IsPath(const wxFileName& name, const std::string& path) {
  return name.IsOk() && name.GetFullPath().utf8_string() == path;
}

}  // namespace

DiskWatcher::DiskWatcher(std::function<void()> onChanged)
    : m_onChanged(std::move(onChanged)) {
  m_timer.Bind(wxEVT_TIMER, &DiskWatcher::OnTimer, this);
  m_startTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StartWatching(); });
}

DiskWatcher::~DiskWatcher() {
  m_timer.Stop();
  m_startTimer.Stop();
  if (m_watcher) m_watcher->SetOwner(nullptr);
}

void DiskWatcher::Watch(const std::string& path, const FileContent& known) {
  m_tracker.Forget();
  m_timer.Stop();
  m_path = path;
  if (path.empty()) {
    if (m_watcher) m_watcher->RemoveAll();
    m_watchedFolder.clear();
    return;
  }
  m_tracker.SetKnownContent(known);
  StartWatching();
}

void DiskWatcher::StartWatching() {
  // The watcher joins the event loop that runs when it is made; at start-up
  // none runs yet, so it waits for one.
  if (!m_watcher && wxEventLoopBase::GetActive() == nullptr) {
    m_startTimer.StartOnce(50);
    return;
  }
  const std::string folder = m_path.empty() ? std::string() : FolderOf(m_path);
  if (folder == m_watchedFolder) return;
  if (!m_watcher) {
    m_watcher = std::make_unique<wxFileSystemWatcher>();
    m_watcher->SetOwner(this);
    Bind(wxEVT_FSWATCHER, &DiskWatcher::OnFileSystemEvent, this);
  }
  m_watcher->RemoveAll();
  m_watchedFolder = folder;
  if (folder.empty()) return;
  // Reading the file must not count as a change: no access events.
  m_watcher->Add(wxFileName::DirName(wxString::FromUTF8(folder)),
                 wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME |
                     wxFSW_EVENT_MODIFY | wxFSW_EVENT_ATTRIB);
  // A change made before the watch began is found by comparing contents.
  m_tracker.Changed(NowMs());
  ArmTimer();
}

void DiskWatcher::OnFileSystemEvent(wxFileSystemWatcherEvent& event) {
  if (m_path.empty()) return;
  if (!IsPath(event.GetPath(), m_path) && !IsPath(event.GetNewPath(), m_path)) return;
  m_tracker.Changed(NowMs());
  ArmTimer();
}

void DiskWatcher::ArmTimer() {
  const auto wait = m_tracker.MillisecondsUntilSettled(NowMs());
  if (!wait) return;
  m_timer.StartOnce(static_cast<int>(std::max<uint64_t>(*wait, 1)));
}

void DiskWatcher::OnTimer(wxTimerEvent&) {
  const auto wait = m_tracker.MillisecondsUntilSettled(NowMs());
  if (!wait) return;
  if (*wait > 0) {
    ArmTimer();
    return;
  }
  if (ModalDialogShown()) {
    m_tracker.Changed(NowMs());
    ArmTimer();
    return;
  }
  if (m_tracker.ShouldReload(ReadFileContent(m_path)) && m_onChanged) m_onChanged();
}

bool DiskWatcher::ChangePending() const {
  return m_tracker.MillisecondsUntilSettled(NowMs()).has_value();
}
