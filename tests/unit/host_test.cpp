#include "host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using text::host::ioCodeForError;

TEST(HostErrors, MapToTheCodesTheReportsKnow) {
  EXPECT_EQ(ioCodeForError(ENOENT, "input.txt"), 2);
  EXPECT_EQ(ioCodeForError(ENOENT, "/no/such/directory/input.txt"), 3);
  EXPECT_EQ(ioCodeForError(ENOTDIR), 3);
  EXPECT_EQ(ioCodeForError(EMFILE), 4);
  EXPECT_EQ(ioCodeForError(ENFILE), 4);
  EXPECT_EQ(ioCodeForError(EACCES), 5);
  EXPECT_EQ(ioCodeForError(EISDIR), 5);
  EXPECT_EQ(ioCodeForError(EPERM), 5);
  EXPECT_EQ(ioCodeForError(ETXTBSY), 32);
  EXPECT_EQ(ioCodeForError(ENOSPC), 101);
  EXPECT_EQ(ioCodeForError(EDQUOT), 101);
  // Audit: a file size limit is a full disk too.
  EXPECT_EQ(ioCodeForError(EFBIG), 101);
}

TEST(HostErrors, OtherErrorsKeepDistinctStableCodes) {
  EXPECT_EQ(ioCodeForError(EIO), text::host::kOtherErrorBase + EIO);
  EXPECT_NE(ioCodeForError(EIO), ioCodeForError(EBADF));
}

// A scratch directory; the working directory is restored afterwards.
class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hosttest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_NE(getcwd(started_, sizeof started_), nullptr);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(started_), 0);
    const std::string command = "rm -rf '" + directory_ + "'";
    (void)std::system(command.c_str());
  }
  std::string directory_;
  char started_[4096] = {};
};

TEST_F(HostFiles, MissingDirectoryIsCode3) {
  // Audit: a missing directory below an existing parent gave code 2.
  EXPECT_EQ(text::host::changeDirectory((directory_ + "/absent").c_str()), 3);
  EXPECT_EQ(text::host::changeDirectory((directory_ + "/absent/deeper").c_str()), 3);
  // Audit: creating a file in a removed working directory gave code 2.
  const std::string removed = directory_ + "/removed";
  ASSERT_EQ(mkdir(removed.c_str(), 0700), 0);
  ASSERT_EQ(text::host::changeDirectory(removed.c_str()), 0);
  ASSERT_EQ(rmdir(removed.c_str()), 0);
  const text::host::OpenResult created = text::host::openForWriting("output.txt");
  EXPECT_EQ(created.code, 3);
  EXPECT_EQ(created.handle, -1);
  // Reading there finds no file.
  EXPECT_EQ(text::host::openExisting("input.txt", text::host::FileRule::ownDirectory).code, 2);
}

TEST_F(HostFiles, NamedFilesNeverTakeAStandardHandle) {
  // Audit: with a standard handle closed, a named file took its descriptor.
  const int savedInput = dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(close(0), 0);
  const text::host::OpenResult created =
      text::host::openForWriting((directory_ + "/output.txt").c_str());
  const text::host::OpenResult opened = text::host::openExisting(
      (directory_ + "/output.txt").c_str(), text::host::FileRule::ownDirectory);
  ASSERT_EQ(dup2(savedInput, 0), 0);
  close(savedInput);
  EXPECT_EQ(created.code, 0);
  EXPECT_GE(created.handle, 3);
  EXPECT_EQ(opened.code, 0);
  EXPECT_GE(opened.handle, 3);
  EXPECT_EQ(text::host::closeHandle(created.handle), 0);
  EXPECT_EQ(text::host::closeHandle(opened.handle), 0);
}

TEST_F(HostFiles, AnInheritedHandleOnTheLockedDirectoryIsFound) {
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  const text::host::OpenResult lock = text::host::openTurnLock();
  ASSERT_EQ(lock.code, 0);
  // The lock's own handle is not an inherited one.
  EXPECT_EQ(text::host::inheritedHandleOn(lock.handle), text::host::kNoHandle);
  // One open on the same directory by another name, as a caller's flock(1) leaves it.
  const int callers = open((directory_ + "/.").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(callers, 0);
  EXPECT_EQ(text::host::inheritedHandleOn(lock.handle), callers);
  close(callers);
  EXPECT_EQ(text::host::closeHandle(lock.handle), 0);
}

}  // namespace
