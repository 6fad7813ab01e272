// Saving: the exact text, the locale, and failures that keep the previous file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

const std::string kData = VORNIDAX_TEST_DATA;

class EffectSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadEffectFile(System, kData + "/effects/new_document.vpe"));
    Expected = ReadFileBytes(kData + "/effects/new_document.vpe");
  }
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
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(SaveEffectFile(System, path));
  EXPECT_EQ(ReadFileBytes(path), Expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(EffectSave, ANewFileGetsTheUsualPermissions) {
  const mode_t previous = umask(022);
  const bool saved = SaveEffectFile(System, Dir / "a.vpe");
  umask(previous);
  ASSERT_TRUE(saved);
  struct stat info;
  ASSERT_EQ(stat((Dir / "a.vpe").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(EffectSave, SavingThroughALinkUpdatesTheLinkedFile) {
  WriteFileBytes(Dir / "real.vpe", "old");
  std::filesystem::create_symlink("real.vpe", Dir.Path / "link.vpe");
  ASSERT_TRUE(SaveEffectFile(System, Dir / "link.vpe"));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path / "link.vpe"));
  EXPECT_EQ(ReadFileBytes(Dir / "real.vpe"), Expected);
}

TEST_F(EffectSave, FailsWithoutTouchingAnythingWhenTheTargetCannotBeWritten) {
  std::filesystem::create_directory(Dir.Path / "folder");
  WriteFileBytes(Dir / "folder/inside.txt", "kept");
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
    signal(SIGXFSZ, SIG_IGN);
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
  std::snprintf(buffer, sizeof buffer, "%g", 0.5);
  EXPECT_STREQ(buffer, "0,5") << "the locale should use a decimal comma";

  ParticleSystem loaded;
  const std::string path = Dir / "a.vpe";
  WriteFileBytes(path, "PFXA\r\nParticleStartSize: 0.5\r\nUpdateForce: 0 0 -9.8\r\n");
  const bool read = LoadEffectFile(loaded, path);
  const std::string text = FormatEffectText(System);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(read);
  EXPECT_EQ(loaded.ParticleStartSize, 0.5);
  EXPECT_EQ(loaded.GetUpdateForce(), Vec3(0, 0, -9.8));
  EXPECT_EQ(text, Expected);
}

}  // namespace
