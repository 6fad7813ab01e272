#pragma once
// Follows the open effect file on disk through a watch on its folder
// (wxFileSystemWatcher, inotify underneath), so that writing in place,
// replacing the file by rename and deleting and re-creating it are all seen.
// DiskChangeTracker decides when a change has settled and whether the
// content is new; then `onChanged` is called with the path.

#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>

#include "app/core/DiskChangeTracker.h"

class DiskWatcher : public wxEvtHandler {
 public:
  explicit DiskWatcher(std::function<void()> onChanged);
  ~DiskWatcher() override;

  // Follows `path`, whose content is `known` now; an empty path follows
  // nothing.
  void Watch(const std::string& path, const FileContent& known);
  // The file holds `known` now (saved, reloaded, or a reload declined).
  void SetKnownContent(const FileContent& known) { m_tracker.SetKnownContent(known); }
  const std::string& Path() const { return m_path; }
  // True while a change is waiting to settle (for tests).
  bool ChangePending() const;

 private:
  void StartWatching();
  void OnFileSystemEvent(wxFileSystemWatcherEvent& event);
  void OnTimer(wxTimerEvent& event);
  void ArmTimer();

  std::function<void()> m_onChanged;
  std::unique_ptr<wxFileSystemWatcher> m_watcher;
  wxTimer m_timer;       // until the changes settle
  wxTimer m_startTimer;  // until an event loop runs
  DiskChangeTracker m_tracker;
  std::string m_path;
  std::string m_watchedFolder;
};
