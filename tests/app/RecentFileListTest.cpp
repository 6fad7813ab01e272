// The recent-file list's order and the names its menu shows.
#include <gtest/gtest.h>

#include "app/core/RecentFileList.h"

namespace {

// Checks the list in memory, without a settings file. Add() puts a path in front, moving it there
// if it is already listed, and drops the last one beyond the capacity. DisplayName() is static and
// works from a path and a current folder alone.
TEST(RecentFileList, NewestFirstWithoutDuplicatesUpToCapacity) {
  RecentFileList list(3);
  list.Add("/a.vpe");
  list.Add("/b.vpe");
  list.Add("/c.vpe");
  list.Add("/a.vpe");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/a.vpe", "/c.vpe", "/b.vpe"}));
  // A fourth path in a list of three pushes out /b.vpe, the oldest.
  list.Add("/d.vpe");
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d.vpe", "/a.vpe", "/c.vpe"}));
  // The index counts from 0, so 1 takes out /a.vpe.
  list.Remove(1);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d.vpe", "/c.vpe"}));
}

TEST(RecentFileList, DisplayNamesShortenedToThirtyCharacters) {
  struct Case {
    const char* path;
    const char* cwd;
    const char* shown;
  };
  // The limit includes 30 itself: /exactly/thirty/chars/abcd.vpe is shown whole. As many trailing
  // folders stay as fit: with /effects kept, the snow-storm path would take 34 characters, without
  // it 26.
  const Case cases[] = {
      {"/home/me/fire.vpe", "/tmp", "/home/me/fire.vpe"},
      {"/home/me/fire.vpe", "/home/me", "fire.vpe"},
      {"/home/me/fire.vpe", "/home/me/", "fire.vpe"},
      // 38 characters: leading folders give way to "..."
      {"/home/someone/effects/2026/smoke.vpe", "/tmp", "/.../effects/2026/smoke.vpe"},
      {"/home/someone/effects/winter/snow-storm.vpe", "/tmp", "/.../winter/snow-storm.vpe"},
      // Even "/.../name" is too long: the name alone.
      {"/a/b/a-very-long-effect-file-name-indeed.vpe", "/tmp",
       "a-very-long-effect-file-name-indeed.vpe"},
      {"/exactly/thirty/chars/abcd.vpe", "/tmp", "/exactly/thirty/chars/abcd.vpe"},
  };
  for (const Case& c : cases) {
    const std::string shown = RecentFileList::DisplayName(c.path, c.cwd);
    EXPECT_EQ(shown, c.shown) << c.path;
    // Only a bare file name may be longer than 30, since it is never cut.
    EXPECT_TRUE(shown.size() <= 30 || shown.find('/') == std::string::npos) << shown;
  }
}

}  // namespace
