#pragma once
// What the file commands need from the program around them: questions and
// file choices for the user, messages, and what follows when a document was
// shown or saved or a file was used. The viewer answers through its windows
// (WxFileCommandHost); the tests answer from a script.

#include <functional>
#include <optional>
#include <string>

class FileCommandHost {
 public:
  enum class Answer { Yes, No, Cancel };

  // A file to choose in a file dialog.
  struct FileChoice {
    enum class Purpose {
      OpenEffect,   // "Open": an existing effect file
      SaveEffect,   // "Save As": a name to write the effect to
      OpenTexture,  // Set Texture: an existing image
    };
    Purpose Kind = Purpose::OpenEffect;
    // Where the dialog starts: the open document's folder; empty for an
    // Untitled document (the dialog then starts where it was last used).
    std::string Folder;
    // The name proposed or preselected (empty: none).
    std::string FileName;
  };

  virtual ~FileCommandHost() = default;

  // `question` with Yes, No and Cancel (Yes and No only without `cancel`).
  virtual Answer Ask(const std::string& question, bool cancel) = 0;
  // The path chosen, as the dialog gives it; nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  // A warning with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A note in the status bar.
  virtual void ShowStatus(const std::string& text) = 0;
  // Runs slow file work under the wait cursor.
  virtual void RunBusy(const std::function<void()>& work) { work(); }

  // New or Open has put a new effect into the document: show it (restart
  // it, fit the camera, start its edit history).
  virtual void DocumentShown() = 0;
  // The document's effect was written to `path`.
  virtual void DocumentSaved(const std::string& path) = 0;
  // `path` was opened or saved: it goes to the top of the recent-file list.
  virtual void RecentFileUsed(const std::string& path) = 0;
  // The recent-file entry `path` could not be opened: it leaves the list.
  virtual void RecentFileFailed(const std::string& path) = 0;
};
