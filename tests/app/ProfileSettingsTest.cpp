// The INI file of the recent-file list: its place, its section and keys, and
// the sections it leaves alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/init.h>

#include "app/ExportDialogSettings.h"
#include "app/ProfileSettings.h"
#include "app/RecentFileList.h"

namespace {

// Runs the settings code against a real file in a fresh temporary directory. SetUp points
// XDG_CONFIG_HOME there before a test asks for the path, and TearDown deletes the directory. The
// tests write raw INI text, call the save and load functions, and compare either the file's text
// or the loaded values.
struct ProfileFixture : ::testing::Test {
  std::filesystem::path home;
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs this writable string rather than a
    // literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "vornidax-profile-XXXXXX").string();
    home = mkdtemp(pattern.data());
    // The 1 replaces a value already set, which keeps the tests away from the user's own settings.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  std::filesystem::path Ini() const { return home / "Orvandel" / "Vornidax.conf"; }
  // A file that can't be opened gives an empty string.
  std::string ReadIni() const {
    std::ifstream in(Ini());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ProfileFixture, LivesUnderXdgConfigHomeOrHome) {
  EXPECT_EQ(ProfileFilePath(), Ini().string());
  // A relative path doesn't count, so the place falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(ProfileFilePath(), "/home/someone/.config/Orvandel/Vornidax.conf");
}

TEST_F(ProfileFixture, SavesFileKeysInItsSectionAndKeepsOtherSections) {
  std::filesystem::create_directories(Ini().parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // code under test reads it.
  std::ofstream(Ini()) << "[Other]\nx=1\n[Recent File List]\nFile1=/old.vpe\n";
  RecentFileList list(8);
  list.Add("/a b/first.vpe");
  list.Add("/second.vpe");
  ASSERT_TRUE(SaveRecentFileList(list));
  // The newest file becomes File1. /old.vpe is gone because the list was never loaded before
  // saving, and saving replaces the section's entries.
  EXPECT_EQ(ReadIni(),
            "[Other]\nx=1\n[Recent File List]\nFile1=/second.vpe\nFile2=/a b/first.vpe\n");
  RecentFileList loaded(8);
  LoadRecentFileList(loaded);
  EXPECT_EQ(loaded.Entries(), list.Entries());
}

TEST_F(ProfileFixture, LoadsEntriesByNumberAndIgnoresJunk) {
  std::filesystem::create_directories(Ini().parent_path());
  // The numbers decide the order, not the lines: File2 stands first but loads second. File0 and
  // File9 fall outside 1 to 8, File3 is empty, and the carriage returns must not end up in the
  // paths.
  std::ofstream(Ini()) << "[Recent File List]\r\nFile2=/two.vpe\r\nFile1=/one.vpe\r\n"
                          "File9=/beyond.vpe\r\nFile0=/zero.vpe\r\nnonsense\r\nFile3=\r\n";
  RecentFileList loaded(8);
  LoadRecentFileList(loaded);
  EXPECT_EQ(loaded.Entries(), (std::vector<std::string>{"/one.vpe", "/two.vpe"}));
  // No file at all: an empty list.
  std::filesystem::remove(Ini());
  // The list still holds two entries here, so an empty result shows that loading replaces the
  // contents rather than adding to them.
  LoadRecentFileList(loaded);
  EXPECT_TRUE(loaded.Entries().empty());
}

}  // namespace

TEST_F(ProfileFixture, TheExportDialogsChoicesGoInTheirOwnSectionAndComeBackAsTheyWere) {
  wxInitializer wx;  // wxFileConfig asks the application where files go
  ASSERT_TRUE(wx.IsOk());
  std::filesystem::create_directories(Ini().parent_path());
  std::ofstream(Ini()) << "[Other]\nx=1\n";
  ExportChoices choices;
  choices.Format = ExportFormat::WebM;
  // Spaces, '$', '%', '\', '#', ';' and non-ASCII letters in a file name.
  choices.Output = "/tmp/My Exports/$HOME %d \\ #1; ré.webm";
  choices.Background = {1, 2, 3};
  choices.Every = 4;
  ASSERT_TRUE(SaveExportChoices(choices));
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("[Other]\nx=1\n"), std::string::npos) << ini;
  // Read as raw text, this fixes the section name and the spelling of the format, which a save and
  // load alone would not notice if both changed.
  EXPECT_NE(ini.find("[Export]\nFormat=webm\n"), std::string::npos) << ini;
  EXPECT_EQ(LoadExportChoices(ExportChoices()), choices);
  // The recent-file list, written its own way, keeps the section.
  RecentFileList list(8);
  list.Add("/a.vpe");
  ASSERT_TRUE(SaveRecentFileList(list));
  // Loaded a second time because the list's save rewrites the same file; the awkward file name
  // must survive that too.
  EXPECT_EQ(LoadExportChoices(ExportChoices()), choices);
}
