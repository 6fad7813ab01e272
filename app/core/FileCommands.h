#pragma once
// The file commands over the one document: New, Open, Save, Save As, the
// recent-file list, dropped files and the command line, with the question
// "Save changes to <title>?" before the document is replaced. Plain C++: the
// user is asked, and the window told, through a FileCommandHost.
//
// A save keeps the effect's texture name leading to the texture in use from
// the folder saved to: where it would not, the texture is copied beside the
// effect (TextureBeside.h), and a different file of that name there is
// replaced only when the user says so.
//
// A New or Open that fails or is cancelled leaves the document exactly as it
// was; a save that fails keeps the document's path and modified flag and
// whatever the file held.

#include <string>

#include "app/core/FileCommandHost.h"

class CQuasmirDoc;

class FileCommands {
 public:
  // The file dialogs' filter and the extension added to names without one.
  static constexpr const char* kEffectFileFilter =
      "Vornidax Particle Effects (*.vpe)|*.vpe|All Files (*.*)|*.*";
  static constexpr const char* kEffectFileExtension = ".vpe";

  FileCommands(CQuasmirDoc& document, FileCommandHost& host);

  enum class Outcome {
    Opened,
    Cancelled,  // the save question or the pool's question said no
    Failed,     // "Unable to open <path>" and why
  };
  // New when `path` is empty, otherwise Open of that file (made absolute).
  // Asks to save a modified document first, and before an effect whose pool
  // needs more than a quarter of the memory available (LargePool.h).
  Outcome OpenFile(const std::string& path);
  // The same; true when opened.
  bool OpenDocumentFile(const std::string& path) { return OpenFile(path) == Outcome::Opened; }

  void OnFileNew() { OpenDocumentFile(""); }
  // Open with a file dialog; a name without an extension that names no file
  // gets ".vpe".
  void OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  // A recent-file entry: as OpenDocumentFile; a file that fails to open
  // leaves the list (one whose question was answered no does not).
  void OnOpenRecentFile(const std::string& path);

  // "Save changes to <title>?" when the document is modified. False when the
  // user cancelled or the save failed: the action that asked must stop.
  bool SaveModified();

  // The folder of the open document (ending in '/'); empty when Untitled.
  std::string DocumentFolder() const;

 private:
  Outcome OpenWithoutPrompt(const std::string& path);
  // Save (empty `path`: ask for a name, as Save As). Reports a failure
  // with the system's reason.
  bool DoSave(const std::string& path);

  CQuasmirDoc& m_document;
  FileCommandHost& m_host;
};

// `path` made absolute against the current folder, "." and ".." taken out,
// a leading "~" read as the home folder.
std::string AbsolutePath(const std::string& path);
// The folder part of `path` with its final '/'; empty when it has none.
std::string FolderOf(const std::string& path);
// The same without the final '/' ("/" for the root folder).
std::string FolderName(const std::string& path);
// A reason as the second line of a message: "not a regular file" as
// "Not a regular file".
std::string AsSentence(std::string reason);
// Whether the file name in `path` has an extension ("fire.vpe", "fire.").
bool HasExtension(const std::string& path);
