/*
 * Takes each command through its questions, its file work and the notices that follow, with the
 * host doing all the asking and telling. Opening first settles unsaved changes in SaveModified,
 * then loads into a separate effect that replaces the document's own as the last step that can be
 * called off. Save and Save As both end in DoSave, whose false means cancelled or failed alike;
 * SaveModified hands that on, so an open that was waiting for the save stops too.
 */
#include "app/core/FileCommands.h"

#include <cstdlib>
#include <filesystem>

#include "app/core/CQuasmirDoc.h"
#include "app/core/LargePool.h"
#include "effectfile/EffectFile.h"
#include "effectfile/TextureBeside.h"
#include "sim/AvailableMemory.h"
#include "sim/ParticleSystem.h"

// Only "~" alone or before a '/' is expanded, so "~old/fire.vpe" stays an ordinary relative name.
// With HOME as /home/a, "~/x/../fire.vpe" becomes "/home/a/fire.vpe". Without HOME the "~" is kept
// as a plain folder name.
std::string AbsolutePath(const std::string& path) {
  std::string expanded = path;
  if (path == "~" || path.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (home != nullptr) expanded = home + path.substr(1);
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(expanded, error);
  // If the current folder cannot be read, the path stays as it was given and is only tidied;
  // nothing is thrown.
  if (error) absolute = expanded;
  return absolute.lexically_normal().string();
}

std::string AsSentence(std::string reason) {
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  return reason;
}

bool HasExtension(const std::string& path) {
  // Only the last part of the path counts: "v1.2/fire" has no extension, and neither has ".vpe",
  // whose leading dot belongs to the name.
  return !std::filesystem::path(path).extension().empty();
}

using Answer = FileCommandHost::Answer;

FileCommands::FileCommands(CQuasmirDoc& document, FileCommandHost& host)
    : m_document(document), m_host(host) {}

FileCommands::Outcome FileCommands::OpenFile(const std::string& path) {
  // A save that failed also comes back as Cancelled, not Failed, so OnOpenRecentFile keeps an
  // entry whose file was never tried.
  if (!SaveModified()) return Outcome::Cancelled;
  return OpenWithoutPrompt(path);
}

FileCommands::Outcome FileCommands::OpenWithoutPrompt(const std::string& path) {
  if (path.empty()) {
    m_document.OnNewDocument();
    m_host.DocumentShown();
    return Outcome::Opened;
  }
  const std::string fullPath = AbsolutePath(path);
  // Read into an effect of its own: the document changes only once the
  // file has loaded and its pool is agreed to.
  ParticleSystem loaded;
  EffectFileDiagnostics diagnostics;
  bool read = false;
  m_host.RunBusy([&] { read = LoadEffectFile(loaded, fullPath, &diagnostics); });
  if (!read) {
    m_host.ShowMessage("Unable to open " + fullPath + "\n" + AsSentence(diagnostics.Error));
    return Outcome::Failed;
  }
  // The number of particles is known only once the file is read, so this question follows the
  // load. Answering No drops `loaded` and leaves the document alone.
  if (const auto question = LargePoolQuestion(loaded.NumParticles, AvailableMemoryBytes())) {
    if (m_host.Ask(*question, false) != Answer::Yes) return Outcome::Cancelled;
  }
  m_document.TakeOverEffect(loaded, fullPath);
  m_host.RecentFileUsed(fullPath);
  m_host.DocumentShown();
  const std::string& texture = diagnostics.TextureNotLoaded;
  // A missing texture does not fail the open. Both kinds of slash are cut at, so "art\spark.tga"
  // shows as "spark.tga"; with no slash, npos + 1 wraps to 0 and the whole name is shown.
  if (!texture.empty()) m_host.ShowStatus("Unable to load texture " + texture.substr(texture.find_last_of("/\\") + 1));
  return Outcome::Opened;
}

void FileCommands::OnFileOpen() {
  FileCommandHost::FileChoice choice;
  choice.Kind = FileCommandHost::FileChoice::Purpose::OpenEffect;
  choice.Folder = DocumentFolder();
  const auto chosen = m_host.ChooseFile(choice);
  if (!chosen) return;
  std::string path = *chosen;
  std::error_code error;
  if (!HasExtension(path) && !std::filesystem::is_regular_file(path, error)) path += kEffectFileExtension;
  OpenDocumentFile(path);
}

bool FileCommands::OnFileSave() { return DoSave(m_document.GetPathName()); }

bool FileCommands::OnFileSaveAs() { return DoSave(""); }

void FileCommands::OnOpenRecentFile(const std::string& path) {
  if (OpenFile(path) == Outcome::Failed) m_host.RecentFileFailed(path);
}

bool FileCommands::SaveModified() {
  if (!m_document.IsModified()) return true;
  switch (m_host.Ask("Save changes to " + m_document.GetTitle() + "?", true)) {
    case Answer::Yes:
      // An Untitled document has no path, so this brings up the file dialog; cancelling there
      // cancels the waiting action as well.
      return OnFileSave();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

std::string FileCommands::DocumentFolder() const { return FolderOf(m_document.GetPathName()); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderName(const std::string& path) {
  const std::string folder = FolderOf(path);
  // The size test keeps "/" whole, where cutting its slash would leave nothing.
  return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

bool FileCommands::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    FileCommandHost::FileChoice choice;
    choice.Kind = FileCommandHost::FileChoice::Purpose::SaveEffect;
    choice.Folder = DocumentFolder();
    std::string suggested = m_document.GetTitle();
    // The title may hold characters that do not belong in a file name, so it is cut at the first
    // of them: "smoke: thin" proposes "smoke.vpe".
    suggested = suggested.substr(0, suggested.find_first_of(":/\\"));
    if (!HasExtension(suggested)) suggested += kEffectFileExtension;
    choice.FileName = suggested;
    const auto chosen = m_host.ChooseFile(choice);
    if (!chosen) return false;
    std::string name = *chosen;
    if (!HasExtension(name)) name += kEffectFileExtension;
    // An absolute target has a '/' for the name and folder to be split at below, and it stays
    // right if the current folder changes.
    target = AbsolutePath(name);
  }
  // The texture must still be found from the folder saved to.
  const ParticleSystem& effect = m_document.m_particleSystem;
  TextureForSave texture;
  m_host.RunBusy([&] { texture = PlanTextureForSave(effect.TextureFile, effect.TextureSource, target); });
  const std::string fileName = target.substr(target.find_last_of('/') + 1);
  bool copyTexture = texture.What == TextureForSave::Need::Copy;
  if (texture.What == TextureForSave::Need::Replace) {
    const Answer answer = m_host.Ask(fileName + "'s texture " + texture.Name +
                                         " differs from the file of that name in " + FolderName(target) +
                                         ". Replace it?",
                                     true);
    // Nothing has been written yet, so Cancel leaves both files alone. No still saves the effect
    // but keeps the other texture file.
    if (answer == Answer::Cancel) return false;
    copyTexture = answer == Answer::Yes;
  }
  // The file at `target` is never deleted: the writer replaces it only once
  // the new content is complete, so a failure keeps whatever was there.
  bool saved = false;
  std::string why;
  m_host.RunBusy([&] { saved = m_document.OnSaveDocument(target, &why, &texture, copyTexture); });
  if (!saved) {
    m_host.ShowMessage("Unable to save " + target + "\n" + AsSentence(why));
    return false;
  }
  // The host hears of the path only after the write succeeded, so a failed save never enters the
  // recent-file list.
  m_host.RecentFileUsed(target);
  m_host.DocumentSaved(target);
  if (copyTexture) {
    m_host.ShowStatus("Copied " + texture.Name + " beside " + fileName);
  } else if (texture.What == TextureForSave::Need::Lost) {
    m_host.ShowStatus("Saved " + fileName + ", but its texture " + texture.Name +
                      " could not be copied beside it: " + texture.Error);
  }
  return true;
}
