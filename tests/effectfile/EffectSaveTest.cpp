// Saving: the exact text, the locale, and failures that keep the previous file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "effectfile/EffectFile.h"
#include "sim/ParticleSystem.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempDir.h"

namespace {

// Each test saves a loaded system with SaveEffectFile, then looks at the file's bytes, its
// permissions and what else is in the folder. The fixture loads a sample document whose saved text
// must equal the sample itself, and that text is the expected result throughout. Counting folder
// entries shows whether a temporary file stayed behind. Tests that change the user or a process
// limit save in a forked child, which reports the outcome through its exit status.
const std::string kData = VORNIDAX_TEST_DATA;

class EffectSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test saves an empty system
    // by mistake.
    ASSERT_TRUE(LoadEffectFile(System, kData + "/effects/new_document.vpe"));
    Expected = ReadFileBytes(kData + "/effects/new_document.vpe");
  }
  // Counts the direct entries, subfolders included as one each, but not what is inside them.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Dir.Path), {}));
  }
  TempDir Dir;
  ParticleSystem System;
  std::string Expected;
};

TEST_F(EffectSave, WritesTheTwentyEightLinesAndNothingElseInTheFolder) {
  const std::string path = Dir / "a.vpe";
  ASSERT_TRUE(SaveEffectFile(System, path));
  EXPECT_EQ(ReadFileBytes(path), Expected);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(EffectSave, ReplacesAnExistingFileAndKeepsItsPermissions) {
  const std::string path = Dir / "a.vpe";
  WriteFileBytes(path, std::string(5000, 'x'));
  // 0640 differs from the 0644 a new file gets under the usual mask, so kept permissions can be
  // told from fresh ones.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(SaveEffectFile(System, path));
  EXPECT_EQ(ReadFileBytes(path), Expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(EffectSave, ANewFileGetsTheUsualPermissions) {
  // With this mask a new file should get 0666 less 022, which is 0644. The mask is shared by the
  // process, so it is restored before any check.
  const mode_t previous = umask(022);
  const bool saved = SaveEffectFile(System, Dir / "a.vpe");
  umask(previous);
  ASSERT_TRUE(saved);
  struct stat info;
  ASSERT_EQ(stat((Dir / "a.vpe").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(EffectSave, SavingThroughALinkWritesTheFileItPointsTo) {
  std::filesystem::create_directory(Dir.Path / "sub");
  WriteFileBytes(Dir / "real.vpe", "old");
  const struct {
    const char* name;
    const char* link;
    // A relative target counts from the folder of the link, not the working folder:
    // "../sub/other.vpe" in sub leads to sub/other.vpe.
    std::string pointsTo;
    const char* written;  // relative to the folder
  } cases[] = {
      {"existing file", "link.vpe", "real.vpe", "real.vpe"},
      {"dangling, relative", "dangling.vpe", "new.vpe", "new.vpe"},
      {"dangling, relative into a folder", "sub/dangling.vpe", "../sub/other.vpe", "sub/other.vpe"},
      {"dangling, absolute", "absolute.vpe", Dir / "sub/absolute-target.vpe", "sub/absolute-target.vpe"},
      {"a link to a dangling link", "chain.vpe", "middle.vpe", "end.vpe"},
  };
  // The middle link of the chain row. Its target does not exist yet, so the save must follow two
  // links to learn where to create the file.
  std::filesystem::create_symlink("end.vpe", Dir.Path / "middle.vpe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_symlink(c.pointsTo, Dir.Path / c.link);
    ASSERT_TRUE(SaveEffectFile(System, Dir / c.link));
    // Renaming a new file onto the link would replace the link itself, so it must still be one
    // afterwards.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path / c.link));
    EXPECT_EQ(ReadFileBytes(Dir / c.written), Expected);
  }
}

TEST_F(EffectSave, ALinkLoopFails) {
  // Each link points to the other, so following them reaches no file. The save has to give up and
  // leave both in place.
  std::filesystem::create_symlink("b.vpe", Dir.Path / "a.vpe");
  std::filesystem::create_symlink("a.vpe", Dir.Path / "b.vpe");
  EXPECT_FALSE(SaveEffectFile(System, Dir / "a.vpe"));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path / "a.vpe"));
}

// A save killed before its rename leaves ".NAME.tmp-PID-N" behind; the next
// save of that file removes those whose process has died.
TEST_F(EffectSave, RemovesTemporaryFilesThatDeadProcessesLeft) {
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // _exit skips destructors and exit handlers, which would otherwise run a second time in the
  // child on the parent's folder.
  if (dead == 0) _exit(0);
  // Waiting also reaps the child. Until then its process number would still be in use and would
  // not count as dead.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string deadPid = std::to_string(dead);
  const std::string removed[] = {".a.vpe.tmp-" + deadPid + "-0", ".a.vpe.tmp-" + deadPid + "-17"};
  // Each name departs from the pattern in one respect, so a clean-up that matches too broadly
  // removes one of them.
  const std::string kept[] = {
      ".a.vpe.tmp-1-0",                 // a process that runs (init)
      ".b.vpe.tmp-" + deadPid + "-0",   // another file's
      ".a.vpe.tmp-" + deadPid + "-x",   // not the pattern
      "a.vpe.tmp-" + deadPid + "-0",    // not hidden
  };
  for (const auto& name : removed) WriteFileBytes(Dir / name, "partial");
  for (const auto& name : kept) WriteFileBytes(Dir / name, "partial");
  // The name fits and the process is dead, but this is a folder, which the clean-up must leave
  // alone.
  std::filesystem::create_directory(Dir.Path / (".a.vpe.tmp-" + deadPid + "-3"));  // not a file

  ASSERT_TRUE(SaveEffectFile(System, Dir / "a.vpe"));
  for (const auto& name : removed) EXPECT_FALSE(std::filesystem::exists(Dir.Path / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(Dir.Path / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path / (".a.vpe.tmp-" + deadPid + "-3")));
  EXPECT_EQ(ReadFileBytes(Dir / "a.vpe"), Expected);
}

// Tests run as root, who may write any file; the saves run in a child that
// has become an unprivileged user.
TEST_F(EffectSave, ASaveNeverReplacesAFileTheUserMayNotWrite) {
  constexpr uid_t kUser = 65534;  // nobody
  constexpr uid_t kRoot = 0;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Anyone may create and rename files here, so a refusal has to come from the permissions of the
  // target file and not of the folder.
  ASSERT_EQ(chmod(Dir.Path.c_str(), 0777), 0);  // a folder the user may write
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool saves;
  } cases[] = {
      {"read-only, the user's own", kUser, 0444, false},
      {"another user's, writable folder", kRoot, 0644, false},
      {"the user's own, writable", kUser, 0644, true},
      {"another user's, writable by all", kRoot, 0666, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Dir / "a.vpe";
    WriteFileBytes(path, "old");
    ASSERT_EQ(chown(path.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The groups go first, then the group id, then the user id: after setuid the child has no
      // right left to change the other two. Status 3 keeps a failure here apart from a refused
      // save.
      if (setgroups(0, nullptr) != 0 || setgid(kUser) != 0 || setuid(kUser) != 0) _exit(3);
      _exit(SaveEffectFile(System, path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Also catches a child ended by a signal, whose exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become user " << kUser;
    EXPECT_EQ(WEXITSTATUS(status), c.saves ? 0 : 1);
    EXPECT_EQ(ReadFileBytes(path), c.saves ? Expected : "old");
    EXPECT_EQ(FilesInDir(), 1u);
    // The next row needs a new file with its own owner and mode.
    std::filesystem::remove(path);
  }
}

TEST_F(EffectSave, FailsWithoutTouchingAnythingWhenTheTargetCannotBeWritten) {
  std::filesystem::create_directory(Dir.Path / "folder");
  WriteFileBytes(Dir / "folder/inside.txt", "kept");
  // The three targets are a file in a folder that does not exist, an existing folder, and the same
  // folder with a trailing slash.
  EXPECT_FALSE(SaveEffectFile(System, Dir / "missing/a.vpe"));
  EXPECT_FALSE(SaveEffectFile(System, Dir / "folder"));
  EXPECT_FALSE(SaveEffectFile(System, Dir / "folder/"));
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path / "folder"));
  EXPECT_EQ(ReadFileBytes(Dir / "folder/inside.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "missing"));
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(EffectSave, RefusesATextureNameThatWouldBreakTheLines) {
  const std::string path = Dir / "a.vpe";
  WriteFileBytes(path, "old");
  // Written as it stands, this name would become two lines, and the next load would read the
  // second as a setting.
  System.TextureFile = "t.bmp\r\nNumParticles: 5";
  EXPECT_FALSE(SaveEffectFile(System, path));
  EXPECT_EQ(ReadFileBytes(path), "old");
}

// A file-size limit makes the write itself fail (EFBIG, with SIGXFSZ
// ignored). The save runs in a child so the limit never reaches this process.
TEST_F(EffectSave, AFailedWriteKeepsThePreviousFileWhole) {
  const std::string path = Dir / "a.vpe";
  const std::string previous(300, 'p');
  WriteFileBytes(path, previous);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The signal's default action would end the child; ignored, it lets the write return an error
    // that the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    // 100 bytes is less than the text needs, so the write fails partway and not at the opening of
    // the file.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(SaveEffectFile(System, path) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the save should have failed";
  EXPECT_EQ(ReadFileBytes(path), previous);
  EXPECT_EQ(FilesInDir(), 1u) << "no temporary file may stay behind";
}

// The viewer runs in the user's locale; a comma as decimal separator must
// change neither reading nor writing.
TEST_F(EffectSave, NumbersIgnoreTheLocale) {
  if (!SelectCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma available";
  char buffer[16];
  // Shows that the locale is really in force; without it the test could pass having proved
  // nothing.
  std::snprintf(buffer, sizeof buffer, "%g", 0.5);
  EXPECT_STREQ(buffer, "0,5") << "the locale should use a decimal comma";

  ParticleSystem loaded;
  const std::string path = Dir / "a.vpe";
  WriteFileBytes(path, "PFXA\r\nParticleStartSize: 0.5\r\nUpdateForce: 0 0 -9.8\r\n");
  const bool read = LoadEffectFile(loaded, path);
  // Both the reading and the writing happen while the comma locale is set, and the checks wait
  // until it is undone, so a failing ASSERT cannot leave it to later tests.
  const std::string text = FormatEffectText(System);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(read);
  EXPECT_EQ(loaded.ParticleStartSize, 0.5);
  // A reader that followed the locale would stop at the point and give -9.
  EXPECT_EQ(loaded.GetUpdateForce(), Vec3(0, 0, -9.8));
  EXPECT_EQ(text, Expected);
}

}  // namespace
