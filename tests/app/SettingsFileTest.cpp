// The settings file: its place, the recent-file list and the export
// dialog's choices in their sections beside other sections, two running
// copies changing the list at once, and files that cannot be used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "app/exporting/ExportDialogSettings.h"
#include "app/core/ProfileSettings.h"
#include "app/core/RecentFileList.h"
#include "app/settings/RecentFileStore.h"
#include "tests/support/TempDir.h"

namespace {

// Each test gets its own temporary folder as XDG_CONFIG_HOME, so the file Ini() names is absent
// until a test writes it and the user's own settings stay out of play. The variable belongs to the
// whole process; SetUp sets it again before each test, which undoes what an earlier test left
// there.
struct SettingsFixture : ::testing::Test {
  wxInitializer wx;
  TempDir home;
  void SetUp() override { setenv("XDG_CONFIG_HOME", home.Path.c_str(), 1); }
  std::string Ini() const { return home / "Orvandel/Vornidax.conf"; }
  // The folder is made first because the temporary home has none yet. The text goes in as given,
  // so a test controls section order and line ends.
  void WriteIni(const std::string& text) const {
    std::filesystem::create_directories(home.Path / "Orvandel");
    WriteFileBytes(Ini(), text);
  }
};

std::vector<std::string> Entries(const RecentFileList& list) { return list.Entries(); }

TEST_F(SettingsFixture, LivesUnderXdgConfigHomeOrHome) {
  EXPECT_EQ(ProfileFilePath(), Ini());
  // A relative value counts as unset, so the path falls back to .config under HOME. The second
  // call has to read the environment again; a path kept from the first call would fail here.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(ProfileFilePath(), "/home/someone/.config/Orvandel/Vornidax.conf");
}

TEST_F(SettingsFixture, RecentFilesGoToTheirSectionAndOtherSectionsStay) {
  WriteIni("[Other]\nx=1\n[Recent File List]\nFile1=/old.vpe\n");
  // The callback gets the list as just read from the file, so /old.vpe is already in it. Add puts
  // an entry in front: after two calls the order is second, first, old.
  const auto stored = UpdateRecentFiles([](RecentFileList& list) {
    list.Add("/a b/first $HOME.vpe");
    list.Add("/second.vpe");
  });
  ASSERT_TRUE(stored);
  const std::vector<std::string> expected = {"/second.vpe", "/a b/first $HOME.vpe", "/old.vpe"};
  EXPECT_EQ(Entries(*stored), expected);
  // The whole file is compared, so a quoted space, an escaped '$' or a moved [Other] section would
  // fail.
  EXPECT_EQ(ReadFileBytes(Ini()),
            "[Other]\nx=1\n[Recent File List]\nFile1=/second.vpe\nFile2=/a b/first $HOME.vpe\nFile3=/old.vpe\n");
  EXPECT_EQ(Entries(LoadRecentFiles()), expected);
  // A new file gets the section too, its name written as it reads.
  std::filesystem::remove(Ini());
  // With no file to read, the update starts from an empty list and creates the file.
  ASSERT_TRUE(UpdateRecentFiles([](RecentFileList& list) { list.Add("/new.vpe"); }));
  EXPECT_EQ(ReadFileBytes(Ini()), "[Recent File List]\nFile1=/new.vpe\n");
  EXPECT_EQ(Entries(LoadRecentFiles()), std::vector<std::string>{"/new.vpe"});
}

TEST_F(SettingsFixture, EntriesAreReadByNumberAndJunkIsPassedOver) {
  // File2 stands before File1 to show that the number decides the order, not the line. File0,
  // File9, the empty File3 and the overlong File4 and File5 are dropped. The 900 KiB entry keeps
  // the file below the 1 MiB at which it would be refused whole, so the two good entries must
  // still come through.
  WriteIni("[Recent File List]\r\nFile2=/two.vpe\r\nFile1=/one.vpe\r\nFile9=/beyond.vpe\r\n"
           "File0=/zero.vpe\r\nnonsense\r\nFile3=\r\nFile4=/" + std::string(5000, 'x') + "\r\n"
           "File5=/" + std::string(900 * 1024, 'y') + "\r\n");
  EXPECT_EQ(Entries(LoadRecentFiles()), (std::vector<std::string>{"/one.vpe", "/two.vpe"}));
  // A missing file is an empty list, not an error.
  std::filesystem::remove(Ini());
  EXPECT_TRUE(LoadRecentFiles().Entries().empty());
}

TEST_F(SettingsFixture, TwoRunningCopiesKeepEachOthersEntries) {
  // Each copy moves its own entry on, 30 times: /copyN-0, /copyN-1, ...
  // Whatever the interleaving, every copy's last entry is there at the end
  // and none of the older ones.
  constexpr int kCopies = 4, kMoves = 30;
  std::vector<pid_t> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    // Real processes are used, so the update must be one step across processes. If two copies read
    // the same list and then both wrote, the later write would lose the other's entry.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int move = 0; move < kMoves; ++move) {
        const std::string name = "/copy" + std::to_string(copy) + "-";
        // The old entry is looked up in the list just handed in, since other copies shift its
        // position between updates. At move 0 the name sought is "/copy0--1", which is not there,
        // so the entry is only added. "&& ok" comes after the call: an earlier failure sticks, yet
        // the update still runs.
        ok = UpdateRecentFiles([&](RecentFileList& list) {
               const auto& entries = list.Entries();
               const auto old = std::find(entries.begin(), entries.end(), name + std::to_string(move - 1));
               if (old != entries.end()) list.Remove(static_cast<size_t>(old - entries.begin()));
               list.Add(name + std::to_string(move));
             }).has_value() && ok;
      }
      // _exit ends the child here without destructors or exit handlers. Otherwise it would go on
      // with the loop, fork copies of its own and run the fixture's clean-up.
      _exit(ok ? 0 : 1);
    }
    copies.push_back(pid);
  }
  for (const pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> entries = Entries(LoadRecentFiles());
  // Which copy finishes last varies, so the order is taken out before comparing.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"/copy0-29", "/copy1-29", "/copy2-29", "/copy3-29"}));
}

TEST_F(SettingsFixture, AFileThatCannotBeUsedIsLeftAloneAndReadsAsEmpty) {
  const struct {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"over 1 MiB", [](const std::string& path) {
         // The valid entry comes first, so reading just the first part of the file would give
         // /big.vpe instead of an empty list. Its 34 bytes push the file over 1 MiB.
         WriteFileBytes(path, "[Recent File List]\nFile1=/big.vpe\n" + std::string(1024 * 1024, '#'));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This clears what the previous case made; a link is removed itself, not its target.
    std::filesystem::remove_all(home.Path / "Orvandel");
    std::filesystem::create_directories(home.Path / "Orvandel");
    c.make(Ini());
    // Reading a FIFO or /dev/zero would never end; the test would time out.
    const auto before = std::filesystem::symlink_status(Ini());
    EXPECT_TRUE(LoadRecentFiles().Entries().empty());
    EXPECT_FALSE(UpdateRecentFiles([](RecentFileList& list) { list.Add("/x.vpe"); }));
    // symlink_status looks at the link and not its target, so a link replaced by a regular file
    // would show.
    EXPECT_EQ(std::filesystem::symlink_status(Ini()).type(), before.type());
  }
}

TEST_F(SettingsFixture, TheExportDialogsChoicesGoInTheirOwnSectionAndComeBackAsTheyWere) {
  WriteIni("[Other]\nx=1\n");
  ExportChoices choices;
  choices.Format = ExportFormat::WebM;
  // Spaces, '$', '%', '\', '#', ';' and non-ASCII letters in a file name.
  choices.Output = "/tmp/My Exports/$HOME %d \\ #1; ré.webm";
  choices.Background = {1, 2, 3};
  choices.Every = 4;
  ASSERT_TRUE(SaveExportChoices(choices));
  const std::string ini = ReadFileBytes(Ini());
  EXPECT_NE(ini.find("[Other]\nx=1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Export]\nFormat=webm\n"), std::string::npos) << ini;
  // The argument holds the default choices, so a value that differs from them can only have come
  // from the file.
  EXPECT_EQ(LoadExportChoices(ExportChoices()), choices);
  // A change of the recent-file list keeps the section.
  ASSERT_TRUE(UpdateRecentFiles([](RecentFileList& list) { list.Add("/a.vpe"); }));
  EXPECT_EQ(LoadExportChoices(ExportChoices()), choices);
}

}  // namespace
