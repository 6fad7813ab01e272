// New, Open, Save, Save As, recent files, dropped files, the save prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/CQuasmirApp.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"
#include "app/resources/ResourceIds.h"
#include "effectfile/EffectFile.h"
#include "app/core/FileCommands.h"

using namespace gui;

namespace {
const std::string kExamples = VORNIDAX_EXAMPLES;
const std::string kData = VORNIDAX_TEST_DATA;

// Checks the recorded box with EXPECT macros, so one wrong box reports every field that differs.
// The style is tested bit by bit because a message box may carry further flags.
void ExpectMessage(const SeenDialog& seen, const wxString& text) {
  EXPECT_EQ(seen.Kind, "message");
  EXPECT_EQ(seen.Message, text);
  EXPECT_EQ(seen.Title, "Vornidax");
  EXPECT_TRUE(seen.Style & wxICON_EXCLAMATION);
  EXPECT_TRUE(seen.Style & wxOK);
}

// Keeps its DialogScript in its own scope, so the script is unregistered before the caller sets up
// another. The single recorded dialog also proves that no save prompt or error box followed, so
// the document must be unmodified when this is called. A failed ASSERT here leaves just this
// helper; the calling test goes on.
void OpenThroughDialog(const std::string& path) {
  DialogScript dialogs;
  dialogs.Then(ChooseFile(path));
  Command(ID_FILE_OPEN);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Wildcard, "Vornidax Particle Effects (*.vpe)|*.vpe|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.Unexpected, 0);
}

// The label still holds its mnemonic marker, which is why the tests compare with texts such as "&1
// here.vpe".
wxString MenuLabel(int id) { return Frame().GetMenuBar()->GetLabel(id); }
}  // namespace

TEST(GuiFile, OpenShowsTheEffectAndRecordsTheRecentFile) {
  OpenThroughDialog(kExamples + "/fire.vpe");
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
  EXPECT_EQ(Doc().GetPathName(), kExamples + "/fire.vpe");
  EXPECT_FALSE(Doc().IsModified());
  // The pool has its full size as soon as the file is open, before any animation is started.
  EXPECT_EQ(Doc().m_particleSystem.PoolSize(), 600u);
  EXPECT_EQ(Doc().m_boxHalfExtents, Doc().m_particleSystem.GetSize() * 0.5);
  // The camera starts on the x axis at twice the length of the half size. A half size of (3, 4, 0)
  // has length 5, which puts the eye at (10, 0, 0).
  EXPECT_EQ(View().m_camera.Eye, Vec3(2 * Doc().m_particleSystem.HalfSize().Length(), 0, 0));
  EXPECT_EQ(Doc().m_updateTimes.Index, 0);  // timing rings cleared
  // The INI file and the File menu.
  const std::string ini = ReadFile(ProfilePath());
  // The settings file is read from disk while the program still runs, so the list must be written
  // during the open and not at exit.
  EXPECT_NE(ini.find("[Recent File List]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("File1=" + kExamples + "/fire.vpe"), std::string::npos) << ini;
  // Just the start of the label is compared here, as the rest depends on how the path is
  // shortened.
  EXPECT_TRUE(MenuLabel(ID_FILE_MRU_FILE1).StartsWith("&1 ")) << MenuLabel(ID_FILE_MRU_FILE1);
  EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(ID_FILE_MRU_FILE1));
  // Hiding the box before another Open: the switch stays.
  Command(ID_VIEW_BOUNDINGBOX);
  OpenThroughDialog(kExamples + "/smoke.vpe");
  EXPECT_FALSE(Doc().m_showBoundingBox);
  EXPECT_EQ(Frame().GetTitle(), "smoke.vpe - Vornidax");
  const std::string ini2 = ReadFile(ProfilePath());
  // The newest file takes the first place and pushes fire.vpe to the second.
  EXPECT_NE(ini2.find("File1=" + kExamples + "/smoke.vpe"), std::string::npos) << ini2;
  EXPECT_NE(ini2.find("File2=" + kExamples + "/fire.vpe"), std::string::npos) << ini2;
  // The second entry reopens fire.vpe.
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
}

// Opens a file, deletes it behind the program's back and picks it from the recent list. The
// failure must be reported once and the entry dropped from both the settings file and the menu.
TEST(GuiFile, RecentEntryOfAVanishedFileFailsAndLeavesTheList) {
  // A copy, because the test deletes the file.
  const std::string path = WriteFile("gone.vpe", ReadFile(kExamples + "/snow.vpe"));
  OpenThroughDialog(path);
  EXPECT_EQ(Frame().GetTitle(), "gone.vpe - Vornidax");
  std::filesystem::remove(path);
  DialogScript dialogs;
  // This script is registered after OpenThroughDialog has finished with its own; its one answer
  // closes the error box.
  dialogs.Then(Reply(wxID_OK));
  Command(ID_FILE_MRU_FILE1);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  ExpectMessage(dialogs.Seen[0], "Unable to open " + path + "\nNo such file or directory");
  EXPECT_EQ(ReadFile(ProfilePath()).find("gone.vpe"), std::string::npos);
  // The dropped entry was the sole one, so the slot goes back to its placeholder text and is
  // disabled.
  EXPECT_EQ(MenuLabel(ID_FILE_MRU_FILE1), "Recent File");
  EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(ID_FILE_MRU_FILE1));
}

// What a failed Open must leave as it was.
struct DocumentState {
  // The effect in its file form, so one string comparison covers all that a save would write.
  std::string Text;
  std::string TextureFile;
  // Compared beside TextureFile, so that a texture replaced under the same file name is noticed
  // too.
  uint32_t TextureName;
  size_t PoolSize;
  std::string Path;
  wxString Title;
  bool Modified;
  bool Animating;
  Vec3 Eye, Target, Up;
  // The values are matched to the members by position. Several neighbours share a type, such as
  // Eye, Target and Up, so a swapped pair would still compile; a new member needs its value at the
  // same place here and a line in ExpectSame.
  static DocumentState Now() {
    const ParticleSystem& effect = Doc().m_particleSystem;
    const GLCamera& camera = View().m_camera;
    return {FormatEffectText(effect), effect.TextureFile, effect.TextureName, effect.PoolSize(),
            Doc().GetPathName(), Frame().GetTitle(), Doc().IsModified(), View().m_animate,
            camera.GetEye(), camera.GetTarget(), camera.GetUp()};
  }
  // Called on the earlier snapshot with the later one as argument. It uses EXPECT throughout, so
  // one run lists everything that a failed open changed.
  void ExpectSame(const DocumentState& now) const {
    EXPECT_EQ(now.Text, Text);
    EXPECT_EQ(now.TextureFile, TextureFile);
    EXPECT_EQ(now.TextureName, TextureName);
    EXPECT_EQ(now.PoolSize, PoolSize);
    EXPECT_EQ(now.Path, Path);
    EXPECT_EQ(now.Title, Title);
    EXPECT_EQ(now.Modified, Modified);
    EXPECT_EQ(now.Animating, Animating);
    EXPECT_EQ(now.Eye, Eye);
    EXPECT_EQ(now.Target, Target);
    EXPECT_EQ(now.Up, Up);
  }
};

// Builds a document with a texture, a moved camera and running animation, takes a snapshot, then
// makes opens fail by each route: a direct call, the Open dialog, a dropped file and a recent
// entry. The snapshot must match after every failure.
TEST(GuiFile, FailedOpenDropOrRecentFileLeavesTheDocumentAsItWas) {
  // A copy in the test folder, because the test saves over it at the end.
  const std::string fountain = WriteFile("fountain.vpe", ReadFile(kExamples + "/fountain.vpe"));
  // The effect's texture must lie beside the copy, or the document would start with no texture to
  // lose.
  std::filesystem::copy_file(kExamples + "/spark.bmp", TempDir() + "/spark.bmp",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string gone = WriteFile("gone.vpe", ReadFile(kExamples + "/snow.vpe"));
  // gone.vpe is opened before fountain.vpe, so it ends up as the second recent entry, and deleting
  // it afterwards leaves that entry in the list. The last failure case needs exactly this.
  ASSERT_TRUE(Frame().Files().OpenDocumentFile(gone));
  std::filesystem::remove(gone);
  ASSERT_TRUE(Frame().Files().OpenDocumentFile(fountain));
  // With a zero name the later comparison could not tell a kept texture from a lost one.
  ASSERT_NE(Doc().m_particleSystem.TextureName, 0u);
  ASSERT_TRUE(DragOnCanvas(1, {200, 200}, {230, 210}));  // the camera moves away from its fit
  // Animation is switched on because a failed open must not stop it. The snapshot holds no
  // particle positions, so ticks between the two snapshots do not upset the comparison.
  Command(ID_TOOLS_ANIMATE);
  PumpPending();
  // Taken after pending and idle work has run, so the title has settled.
  const DocumentState before = DocumentState::Now();
  ASSERT_EQ(before.Title, "fountain.vpe - Vornidax");
  ASSERT_TRUE(before.Animating);

  // A folder with the effect extension: the name looks right, but reading it fails with a reason
  // of its own.
  std::filesystem::create_directory(TempDir() + "/folder.vpe");
  const std::string notAnEffect = "Not an effect file: it does not begin with PFXA";
  const std::string noSuchFile = "No such file or directory";
  // Each path with the reason the message gives on its second line.
  const std::pair<std::string, std::string> cases[] = {
      {WriteFile("not-an-effect.vpe", "hello\nNumParticles: 5\n"), notAnEffect},
      {WriteFile("empty.vpe", ""), notAnEffect},
      {TempDir() + "/folder.vpe", "Is a directory"},
      {TempDir() + "/missing.vpe", noSuchFile},
      {WriteFile("image.vpe", ReadFile(kData + "/images/im_5x3.ppm")), notAnEffect},
  };
  // `open` fails after the dialogs `first` answers (a file dialog).
  auto failsAndKeepsTheDocument = [&](const std::pair<std::string, std::string>& failure,
                                      const std::function<void()>& open, Answer first = nullptr) {
    const auto& [path, why] = failure;
    SCOPED_TRACE(path);
    DialogScript dialogs;
    // A null `first` means that the open shows no dialog of its own before the error.
    if (first) dialogs.Then(first);
    dialogs.Then(Reply(wxID_OK));
    open();
    // Late dialogs and idle updates get their turn here, so a change that arrives after the call
    // still counts as a failure.
    PumpPending();
    // With `first` there is a file dialog and then the error box, two in all; without it, just the
    // error box.
    ASSERT_EQ(dialogs.Seen.size(), first ? 2u : 1u);
    ExpectMessage(dialogs.Seen.back(), "Unable to open " + path + "\n" + why);
    before.ExpectSame(DocumentState::Now());
  };
  for (const auto& failure : cases) {
    // The direct call also has to report the failure through its return value, which the routes
    // below cannot show.
    failsAndKeepsTheDocument(failure, [&] { EXPECT_FALSE(Frame().Files().OpenDocumentFile(failure.first)); });
  }
  // Through the Open dialog, a dropped file and a recent-file entry.
  failsAndKeepsTheDocument(cases[0], [] { Command(ID_FILE_OPEN); }, ChooseFile(cases[0].first));
  // The drop event is handled synchronously, and the error box is answered before
  // ProcessWindowEvent returns.
  failsAndKeepsTheDocument(cases[1], [&] {
    auto* files = new wxString[1]{wxString::FromUTF8(cases[1].first)};  // the event owns it
    wxDropFilesEvent event(wxEVT_DROP_FILES, 1, files);
    Frame().ProcessWindowEvent(event);
  });
  // Still second after seven failures: none of them added its path to the list or moved an entry.
  ASSERT_TRUE(MenuLabel(ID_FILE_MRU_FILE1 + 1).EndsWith("gone.vpe")) << MenuLabel(ID_FILE_MRU_FILE1 + 1);
  failsAndKeepsTheDocument({gone, noSuchFile}, [&] { Command(ID_FILE_MRU_FILE1 + 1); });
  // The entry leaves the settings file once choosing it has failed.
  EXPECT_EQ(ReadFile(ProfilePath()).find("gone.vpe"), std::string::npos);

  // Saving afterwards writes the document's own effect, not an empty one.
  Command(ID_TOOLS_ANIMATE);
  // The earlier Animate command is toggled off before this save. Neither the camera move nor the
  // animation may reach the file, so the result must equal the example byte for byte.
  ASSERT_TRUE(PressKey("ctrl+s"));
  EXPECT_EQ(ReadFile(fountain), ReadFile(kExamples + "/fountain.vpe"));
  // The canvas must still be able to draw a frame after all the failed opens.
  ASSERT_TRUE(RedrawAndWait());
}

// A well-formed file that asks for too many particles counts as opened, with a warning and an
// empty pool. The rest of the test makes sure that an empty pool can be animated and drawn.
TEST(GuiFile, EffectWhosePoolCannotBeAllocatedGivesAnEmptyEffect) {
  std::string text = ReadFile(kData + "/effects/new_document.vpe");
  const size_t at = text.find("NumParticles: 300");
  ASSERT_NE(at, std::string::npos);
  // The 17 characters are the whole of "NumParticles: 300". The new count is below 2^32
  // (4294967296), so it fits an unsigned 32-bit number, and the message must show it unchanged.
  text.replace(at, 17, "NumParticles: 4000000000");
  const std::string path = WriteFile("huge.vpe", text);
  DialogScript dialogs;
  dialogs.Then(Reply(wxID_OK));
  // True although a message appears: the file was read, and just its particles could not be had.
  EXPECT_TRUE(Frame().Files().OpenDocumentFile(path));
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  ExpectMessage(dialogs.Seen[0], "Not enough memory for 4000000000 particles. The effect is empty.");
  EXPECT_EQ(Doc().m_particleSystem.PoolSize(), 0u);
  Command(ID_TOOLS_ANIMATE);
  // Waits until the timing ring has moved on by two, which shows that updates run with no
  // particles at all.
  EXPECT_TRUE(PumpUntil([] { return Doc().m_updateTimes.Index >= 2; }));
  ASSERT_TRUE(RedrawAndWait());
}

TEST(GuiFile, SaveAsWritesTheNewDocumentEffect) {
  // One script stays registered for both saves, so a dialog on the second save would be cancelled
  // and recorded as a second entry.
  DialogScript dialogs;
  dialogs.Then(ChooseFile(TempDir() + "/saved"));  // the extension is added
  Command(ID_FILE_SAVE);  // untitled: Save asks for a name
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(dialogs.Seen[0].Title, "Save As");
  EXPECT_EQ(dialogs.Seen[0].DefaultName, "Untitled.vpe");
  const std::string path = TempDir() + "/saved.vpe";
  // Compared with a stored reference file, which ties down both the new document's values and the
  // text format.
  EXPECT_EQ(ReadFile(path), ReadFile(kData + "/effects/new_document.vpe"));
  EXPECT_EQ(Frame().GetTitle(), "saved.vpe - Vornidax");
  // A saved file joins the recent list just as an opened one does.
  EXPECT_NE(ReadFile(ProfilePath()).find("File1=" + path), std::string::npos);
  // Save again: no dialog, same file.
  Command(ID_FILE_SAVE);
  EXPECT_EQ(dialogs.Seen.size(), 1u);
  EXPECT_EQ(ReadFile(path), ReadFile(kData + "/effects/new_document.vpe"));
}

TEST(GuiFile, FailedSaveNamesTheFileAndKeepsWhatWasThere) {
  // A link to a file in a folder nobody can write to (even root cannot create
  // files in /proc): the save fails, and the link must survive.
  const std::string link = TempDir() + "/linked.vpe";
  std::filesystem::create_symlink("/proc/version", link);
  // Each with the reason the message gives on its second line.
  const std::pair<std::string, std::string> cases[] = {
      {link, "No such file or directory"},
      {"/proc/vornidax-cannot-be-here.vpe", "No such file or directory"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    DialogScript dialogs;
    // Two answers in order: the path for Save As, then OK for the error box.
    dialogs.Then(ChooseFile(path)).Then(Reply(wxID_OK));
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(dialogs.Seen.size(), 2u);
    ExpectMessage(dialogs.Seen[1], "Unable to save " + path + "\n" + why);
    // A failed save must not adopt the path; otherwise the next Save would go there without
    // asking.
    EXPECT_EQ(Frame().GetTitle(), "Untitled - Vornidax");
  }
  // Replacing the path with a freshly written file would leave a plain file here, so both the link
  // and its target are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "/proc/version");
}

// Takes the save prompt through its answers: Cancel and No on New, Yes on Open, Cancel on closing
// the window and No on Exit. The order matters, as each step works on the document the one before
// it left.
TEST(GuiFile, ModifiedDocumentAsksBeforeNewOpenAndClosing) {
  const std::string texture = kData + "/images/im_raw24_top_left_5x3.tga";
  // Makes the document modified by the user's own route, setting a texture. Its script ends with
  // the lambda, so the answers of the next block are not mixed with it.
  auto modify = [&] {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(texture));
    Command(ID_TOOLS_SETTEXTURE);
    ASSERT_TRUE(Doc().IsModified());
  };
  modify();
  {
    // Cancel: nothing happens.
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_CANCEL));
    // Emptying the pool leaves a mark: a New that went ahead despite Cancel would fill it again,
    // and the size check below would fail.
    Doc().m_particleSystem.FreeParticles();
    Command(ID_FILE_NEW);
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(dialogs.Seen[0].Message, "Save changes to Untitled?");
    EXPECT_TRUE(dialogs.Seen[0].Style & wxYES_NO);
    EXPECT_TRUE(dialogs.Seen[0].Style & wxCANCEL);
    EXPECT_TRUE(dialogs.Seen[0].Style & wxICON_QUESTION);
    EXPECT_EQ(dialogs.Seen[0].Title, "Vornidax");
    EXPECT_EQ(Doc().m_particleSystem.PoolSize(), 0u);
    EXPECT_TRUE(Doc().IsModified());
  }
  {
    // No: the new document replaces it.
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    Command(ID_FILE_NEW);
    EXPECT_EQ(dialogs.Seen.size(), 1u);
    // A new document starts with 30 living particles, so the pool emptied above has been replaced.
    EXPECT_EQ(Doc().m_particleSystem.CountLivingParticles(), 30u);
    EXPECT_FALSE(Doc().IsModified());
  }
  modify();
  {
    // Open: the file is chosen first, then Yes saves (Save As) before it opens.
    DialogScript dialogs;
    // Answers are used up in the order they are queued: the file to open, Yes to the prompt, then
    // the name for Save As, which the still untitled document needs.
    dialogs.Then(ChooseFile(kExamples + "/snow.vpe")).Then(Reply(wxID_YES));
    dialogs.Then(ChooseFile(TempDir() + "/kept.vpe"));
    Command(ID_FILE_OPEN);
    EXPECT_EQ(dialogs.Seen.size(), 3u);
    // The texture name shows that the modified effect was written before snow.vpe took its place.
    EXPECT_NE(ReadFile(TempDir() + "/kept.vpe").find("im_raw24_top_left_5x3.tga"), std::string::npos);
    EXPECT_EQ(Frame().GetTitle(), "snow.vpe - Vornidax");
  }
  modify();
  {
    // Closing the window: Cancel keeps it open.
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_CANCEL));
    // Close returns false when the frame refuses the request, here because the prompt was
    // cancelled.
    EXPECT_FALSE(Frame().Close());
    EXPECT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(dialogs.Seen[0].Message, "Save changes to snow.vpe?");
    EXPECT_TRUE(Frame().IsShown());
  }
  {
    // Exit: No closes it.
    const wxWeakRef<wxFrame> frame(&Frame());
    DialogScript dialogs;
    dialogs.Then(Reply(wxID_NO));
    Command(ID_APP_EXIT);
    EXPECT_EQ(dialogs.Seen.size(), 1u);
    // The frame is destroyed some time after the command, so the event loop has to run until then.
    // Nothing after this may call Frame().
    EXPECT_TRUE(PumpUntil([&] { return !frame; }));
  }
}

// Sends the drop event straight to the frame instead of acting out a real drag between programs.
TEST(GuiFile, DroppedFileOpensLikeFileOpen) {
  auto* files = new wxString[1]{wxString::FromUTF8(kExamples + "/vortex.vpe")};  // the event owns it
  wxDropFilesEvent event(wxEVT_DROP_FILES, 1, files);
  Frame().ProcessWindowEvent(event);
  EXPECT_EQ(Frame().GetTitle(), "vortex.vpe - Vornidax");
  // The sum is above zero as soon as a pool exists, even if no particle is alive yet.
  EXPECT_GT(Doc().m_particleSystem.CountLivingParticles() + Doc().m_particleSystem.PoolSize(), 0u);
}

TEST(GuiFile, RecentFileNamesAreShortenedInTheMenu) {
  // The tests run in TempDir(): a file there shows by its name alone.
  const std::string here = WriteFile("here.vpe", ReadFile(kExamples + "/smoke.vpe"));
  const std::string deepDir = TempDir() + "/a-rather-long-folder-name/effects";
  std::filesystem::create_directories(deepDir);
  const std::string deep = deepDir + "/deep.vpe";
  // copy_file throws if the target exists, so the test relies on a folder that does not hold this
  // file yet.
  std::filesystem::copy_file(kExamples + "/smoke.vpe", deep);
  EXPECT_TRUE(Frame().Files().OpenDocumentFile(here));
  // Opened last and therefore listed first.
  EXPECT_TRUE(Frame().Files().OpenDocumentFile(deep));
  // The root, the last folder and the name stay, and "..." stands for what lay between:
  // TempDir()/a-rather-long-folder-name/effects/deep.vpe becomes /.../effects/deep.vpe.
  EXPECT_EQ(MenuLabel(ID_FILE_MRU_FILE1), "&1 /.../effects/deep.vpe");
  EXPECT_EQ(MenuLabel(ID_FILE_MRU_FILE1 + 1), "&2 here.vpe");
  const std::string ini = ReadFile(ProfilePath());
  // Shortening is for the menu alone. The settings keep full paths, one entry directly below the
  // other.
  EXPECT_NE(ini.find("File1=" + deep + "\nFile2=" + here + "\n"), std::string::npos) << ini;
}

// Follows the star in the title through a display switch, an edit, a save, an undo and a redo. The
// star tells whether the document differs from the saved file, not whether something was done to
// it.
TEST(GuiFile, TitleShowsUnsavedChanges) {
  const std::string fire = WriteFile("fire.vpe", ReadFile(kExamples + "/fire.vpe"));
  // Puts the effect's texture beside the copy, so that the open finds it.
  std::filesystem::copy_file(kExamples + "/flame.ppm", TempDir() + "/flame.ppm");
  ASSERT_TRUE(Frame().Files().OpenDocumentFile(fire));
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
  ASSERT_TRUE(PressKey("b"));  // display switches change nothing in the file
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(kExamples + "/spark.bmp"));
    ASSERT_TRUE(PressKey("t"));
    ASSERT_EQ(dialogs.Seen.size(), 1u);
  }
  EXPECT_EQ(Frame().GetTitle(), "*fire.vpe - Vornidax");
  ASSERT_TRUE(PressKey("ctrl+s"));
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
  // Undoing past the save makes the document differ from the file again, so the star returns.
  ASSERT_TRUE(PressKey("ctrl+z"));
  EXPECT_EQ(Frame().GetTitle(), "*fire.vpe - Vornidax");
  ASSERT_TRUE(PressKey("ctrl+y"));  // back to what the file holds
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
}

// A bad texture is reported in the status bar and not in a message box, both for Set Texture and
// for an effect that names one.
TEST(GuiFile, TextureThatDoesNotLoadSaysSoInTheStatusBar) {
  auto status = [] { return Frame().GetStatusBar()->GetStatusText(CMainFrame::kMessagePane); };
  {
    // Set Texture: nothing changes, no message box.
    DialogScript dialogs;
    dialogs.Then(ChooseFile(WriteFile("junk.tga", "not an image")));
    ASSERT_TRUE(PressKey("t"));
    // The one dialog is the file chooser itself; an error box would have been the second.
    EXPECT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(status(), "Unable to load texture junk.tga");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_particleSystem.TextureFile, "");
  }
  // An effect whose texture is missing, then one whose texture is no image:
  // the effect opens all the same.
  const std::string lonely = WriteFile("lonely.vpe", ReadFile(kExamples + "/fire.vpe"));
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // The first pass has no flame.ppm at all, the second one that is no image. Both must end in
    // the same message.
    if (attempt == 1) WriteFile("flame.ppm", "P6 not an image");
    // New sets the status back to Ready, so the message from the first pass cannot be taken for
    // that of the second.
    Command(ID_FILE_NEW);
    EXPECT_EQ(status(), "Ready");
    // Left without answers on purpose: a dialog would be recorded and cancelled instead of
    // blocking the test.
    DialogScript dialogs;
    EXPECT_TRUE(Frame().Files().OpenDocumentFile(lonely));
    EXPECT_TRUE(dialogs.Seen.empty());
    EXPECT_EQ(status(), "Unable to load texture flame.ppm");
    PumpPending();  // the frame's title follows the document when idle
    EXPECT_EQ(Frame().GetTitle(), "lonely.vpe - Vornidax");
    EXPECT_FALSE(Doc().IsModified());
  }
}

// A save where the texture's name would not find the texture copies it
// beside the effect and says so; a different file of that name is replaced
// only when the user says so.
TEST(GuiFile, SavesCopyTheTextureBesideTheEffectOrAskFirst) {
  auto status = [] { return Frame().GetStatusBar()->GetStatusText(CMainFrame::kMessagePane); };
  for (const char* folder : {"/a", "/b", "/c"}) std::filesystem::create_directory(TempDir() + folder);
  const std::string fire = WriteFile("a/fire.vpe", ReadFile(kExamples + "/fire.vpe"));
  std::filesystem::copy_file(kExamples + "/flame.ppm", TempDir() + "/a/flame.ppm");
  ASSERT_TRUE(Frame().Files().OpenDocumentFile(fire));
  {
    DialogScript dialogs;
    // The effect names flame.ppm, which lies in folder a. Saved to b, that name would find
    // nothing, so the texture has to be copied along.
    dialogs.Then(ChooseFile(TempDir() + "/b/fire.vpe"));
    Command(ID_FILE_SAVE_AS);
    // The copy is made without a question, as b holds no file of that name.
    EXPECT_EQ(dialogs.Unexpected, 0);
  }
  EXPECT_EQ(ReadFile(TempDir() + "/b/flame.ppm"), ReadFile(kExamples + "/flame.ppm"));
  EXPECT_EQ(status(), "Copied flame.ppm beside fire.vpe");
  {
    // Set Texture from another folder, then Ctrl+S.
    DialogScript dialogs;
    dialogs.Then(ChooseFile(kExamples + "/spark.bmp"));
    ASSERT_TRUE(PressKey("t"));
  }
  ASSERT_TRUE(PressKey("ctrl+s"));
  // A plain save copies as well: the texture was picked in the examples folder while the effect
  // lives in b.
  EXPECT_EQ(ReadFile(TempDir() + "/b/spark.bmp"), ReadFile(kExamples + "/spark.bmp"));
  EXPECT_EQ(status(), "Copied spark.bmp beside fire.vpe");
  EXPECT_EQ(Frame().GetTitle(), "fire.vpe - Vornidax");
  // A different spark.bmp where the next Save As goes: No keeps it.
  const std::string theirs = WriteFile("c/spark.bmp", "BM theirs");
  DialogScript dialogs;
  dialogs.Then(ChooseFile(TempDir() + "/c/fire.vpe")).Then(Reply(wxID_NO));
  Command(ID_FILE_SAVE_AS);
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_EQ(dialogs.Seen[1].Message, "fire.vpe's texture spark.bmp differs from the file of that name in " +
                                         TempDir() + "/c. Replace it?");
  EXPECT_TRUE(dialogs.Seen[1].Style & wxCANCEL);
  // The question must belong to the main window.
  EXPECT_EQ(dialogs.Seen[1].Parent, &Frame());
  EXPECT_EQ(ReadFile(theirs), "BM theirs");
  EXPECT_EQ(Doc().GetPathName(), TempDir() + "/c/fire.vpe");
  // No refuses the replacement and not the save: the effect is written to c, becomes the
  // document's path and names the texture without a folder.
  EXPECT_NE(ReadFile(TempDir() + "/c/fire.vpe").find("TextureFile: spark.bmp\r\n"), std::string::npos);
}

// Looks at the starting folder of the Open, Save As and Set Texture dialogs in three states:
// nothing used yet, a saved document, and an untitled document after earlier use.
TEST(GuiFile, FileDialogsStartInTheDocumentsFolderOrWhereTheyWereLastUsed) {
  const wxString home = wxGetHomeDir();
  const wxString sub = wxString::FromUTF8(TempDir() + "/sub");
  const wxString images = wxString::FromUTF8(kData + "/images");
  std::filesystem::create_directory(TempDir() + "/sub");
  // Every file dialog once, cancelled; what each showed.
  auto dialogsShown = [] {
    // With no answers queued each dialog is cancelled, so looking at them changes neither the
    // document nor the remembered folders. The results come back in command order: 0 Open, 1 Save
    // As, 2 Set Texture.
    DialogScript dialogs;
    Command(ID_FILE_OPEN);
    Command(ID_FILE_SAVE_AS);
    Command(ID_TOOLS_SETTEXTURE);
    EXPECT_EQ(dialogs.Seen.size(), 3u);
    return dialogs.Seen;
  };
  // The first run: the home folder.
  auto seen = dialogsShown();
  for (const SeenDialog& dialog : seen) EXPECT_EQ(dialog.Directory, home) << dialog.Title;
  EXPECT_EQ(seen[1].DefaultName, "Untitled.vpe");
  {
    DialogScript dialogs;
    dialogs.Then(ChooseFile(TempDir() + "/sub/saved.vpe"));
    Command(ID_FILE_SAVE_AS);
    // Answers can be queued piecemeal; this one is added once the save has used up the first.
    dialogs.Then(ChooseFile(kData + "/images/im_raw24_top_left_5x3.tga"));
    Command(ID_TOOLS_SETTEXTURE);
    // The document keeps the bare file name, so the texture's folder has to be remembered apart
    // from it.
    ASSERT_EQ(Doc().m_particleSystem.TextureFile, "im_raw24_top_left_5x3.tga");
  }
  // A saved document: its own folder, and Save As proposes its name. The
  // texture is preselected only once it is there.
  seen = dialogsShown();
  for (const SeenDialog& dialog : seen) EXPECT_EQ(dialog.Directory, sub) << dialog.Title;
  EXPECT_EQ(seen[1].DefaultName, "saved.vpe");
  // The document was saved before the texture was set, so the image is not in its folder yet and
  // nothing is preselected.
  EXPECT_EQ(seen[2].DefaultName, "");
  std::filesystem::copy_file(kData + "/images/im_raw24_top_left_5x3.tga", TempDir() + "/sub/im_raw24_top_left_5x3.tga");
  EXPECT_EQ(dialogsShown()[2].DefaultName, "im_raw24_top_left_5x3.tga");
  // Untitled again: where each dialog was last used, kept in the settings.
  {
    DialogScript dialogs;
    // Setting the texture modified the document, so New asks about it first.
    dialogs.Then(Reply(wxID_NO));
    Command(ID_FILE_NEW);
  }
  seen = dialogsShown();
  // Open was cancelled every time, even while it showed the document's folder, so it has no last
  // folder and falls back to the home folder.
  EXPECT_EQ(seen[0].Directory, home);
  // Save As and Set Texture were each confirmed once, and each remembers its own folder.
  EXPECT_EQ(seen[1].Directory, sub);
  EXPECT_EQ(seen[2].Directory, images);
  const std::string ini = ReadFile(ProfilePath());
  EXPECT_NE(ini.find("[Folders]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SaveAs=" + TempDir() + "/sub\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SetTexture=" + kData + "/images\n"), std::string::npos) << ini;
}
