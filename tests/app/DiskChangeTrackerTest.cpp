// When a change on disk leads to a reload: settling, content comparison,
// the program's own saves, a file that is gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/core/DiskChangeTracker.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DiskChangeTracker, WaitsUntilChangesSettle) {
  DiskChangeTracker tracker;
  tracker.SetKnownContent(ContentOf("old"));
  EXPECT_EQ(tracker.MillisecondsUntilSettled(1000), std::nullopt);
  tracker.Changed(1000);
  EXPECT_EQ(tracker.MillisecondsUntilSettled(1000), 200u);
  tracker.Changed(1150);  // a further change starts the wait again
  EXPECT_EQ(tracker.MillisecondsUntilSettled(1200), 150u);
  EXPECT_EQ(tracker.MillisecondsUntilSettled(1350), 0u);
  EXPECT_EQ(tracker.MillisecondsUntilSettled(5000), 0u);
  EXPECT_TRUE(tracker.ShouldReload(ContentOf("new")));
  EXPECT_EQ(tracker.MillisecondsUntilSettled(5000), std::nullopt);
}

// Only a content other than the known one reloads: the program's own save
// (whose bytes it records as known), a rewrite with the same bytes, and a
// file that cannot be read ask for nothing.
TEST(DiskChangeTracker, ReloadsOnlyForOtherContent) {
  const struct {
    const char* what;
    std::optional<FileContent> onDisk;
    bool reload;
  } cases[] = {
      {"same bytes (own save, touch)", ContentOf("saved"), false},
      {"other bytes", ContentOf("edited elsewhere"), true},
      {"same length, other bytes", ContentOf("SAVED"), true},
      {"deleted", std::nullopt, false},
      {"empty", ContentOf(""), true},
  };
  for (const auto& c : cases) {
    DiskChangeTracker tracker;
    tracker.SetKnownContent(ContentOf("saved"));
    tracker.Changed(0);
    EXPECT_EQ(tracker.ShouldReload(c.onDisk), c.reload) << c.what;
  }
}

TEST(DiskChangeTracker, ForgetDropsPendingChanges) {
  DiskChangeTracker tracker;
  tracker.SetKnownContent(ContentOf("a"));
  tracker.Changed(10);
  tracker.Forget();
  EXPECT_EQ(tracker.MillisecondsUntilSettled(500), std::nullopt);
}

TEST(DiskChangeTracker, ReadsWhatIsOnDisk) {
  TempDir dir;
  const std::string path = dir / "effect.vpe";
  std::string big(200000, 'x');  // more than one read
  big[123456] = 'y';
  WriteFileBytes(path, big);
  EXPECT_EQ(ReadFileContent(path), ContentOf(big));
  EXPECT_EQ(ReadFileContent(dir / "missing.vpe"), std::nullopt);
  EXPECT_EQ(ReadFileContent(dir.Path.string()), std::nullopt);  // a folder
}

}  // namespace
