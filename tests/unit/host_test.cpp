#include "host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Audit: a run locked the first handle on the directory that it inherited,
// whether or not its caller held the lock through it; a lock so taken
// outlived the run, and a shared lock was made exclusive.
TEST_F(HostFiles, OnlyAnInheritedHandleHoldingTheLockAloneIsTheCallersTurn) {
  using text::host::inheritedLockHolder;
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  // The caller's handles: one for the path alone, one without a lock, and
  // the one it may lock through, opened by another name.
  const int path = open(".", O_PATH | O_DIRECTORY);
  const int unlocked = open(".", O_RDONLY | O_DIRECTORY);
  const int callers = open((directory_ + "/.").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(path, 0);
  ASSERT_GE(unlocked, 0);
  ASSERT_GE(callers, 0);
  const text::host::OpenResult lock = text::host::openTurnLock();
  ASSERT_EQ(lock.code, 0);
  EXPECT_EQ(inheritedLockHolder(lock.handle).handle, text::host::kNoHandle);
  ASSERT_EQ(flock(callers, LOCK_SH), 0);
  EXPECT_EQ(inheritedLockHolder(lock.handle).handle, text::host::kNoHandle);
  ASSERT_EQ(flock(callers, LOCK_EX), 0);
  EXPECT_EQ(inheritedLockHolder(lock.handle).handle, callers);
  // Looking took no lock: once the caller lets go, anyone may lock.
  ASSERT_EQ(flock(callers, LOCK_UN), 0);
  EXPECT_EQ(inheritedLockHolder(lock.handle).handle, text::host::kNoHandle);
  EXPECT_EQ(text::host::tryLock(lock.handle), 0);
  EXPECT_EQ(text::host::closeHandle(lock.handle), 0);
  close(callers);
  close(unlocked);
  close(path);
}

TEST_F(HostFiles, RunsSeeEachOthersMarksAndNotTheirOwn) {
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  const text::host::OpenResult first = text::host::openTurnLock();
  const text::host::OpenResult second = text::host::openTurnLock();
  ASSERT_EQ(first.code, 0);
  ASSERT_EQ(second.code, 0);
  EXPECT_EQ(text::host::markRun(first.handle), 0);
  EXPECT_EQ(text::host::otherRunMarked(first.handle), 0);
  EXPECT_EQ(text::host::markRun(second.handle), 0);
  EXPECT_EQ(text::host::otherRunMarked(first.handle), text::kFileInUse);
  EXPECT_EQ(text::host::otherRunMarked(second.handle), text::kFileInUse);
  // A mark neither takes nor waits for the lock.
  EXPECT_EQ(text::host::tryLock(first.handle), 0);
  EXPECT_EQ(text::host::closeHandle(second.handle), 0);
  EXPECT_EQ(text::host::otherRunMarked(first.handle), 0);
  EXPECT_EQ(text::host::closeHandle(first.handle), 0);
}

// Audit: a run that looked for its turn every few milliseconds lost it to
// turns taken back to back. A waiting run waits in the lock's own line: it
// gets the lock the moment the holder lets go, and gives up at its time.
TEST_F(HostFiles, AWaitForTheLockEndsWhenItIsFreeOrAtItsTime) {
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  const text::host::OpenResult held = text::host::openTurnLock();
  const text::host::OpenResult waiting = text::host::openTurnLock();
  ASSERT_EQ(held.code, 0);
  ASSERT_EQ(waiting.code, 0);
  ASSERT_EQ(text::host::tryLock(held.handle), 0);
  long long start = text::host::monotonicMilliseconds();
  EXPECT_EQ(text::host::lockWithin(waiting.handle, 200), text::kFileInUse);
  const long long waited = text::host::monotonicMilliseconds() - start;
  EXPECT_GE(waited, 200);
  EXPECT_LT(waited, 1000);
  // The holder lets go 100 ms into a wait of 5 s.
#ifdef CN_UNDER_EMULATOR
  GTEST_SKIP() << "a holder that lets go during the wait needs a second thread, which "
                  "can hang under a user-mode emulator before it runs";
#endif
  int released = -1;
  std::thread holder([&held, &released] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    released = flock(static_cast<int>(held.handle), LOCK_UN);
  });
  start = text::host::monotonicMilliseconds();
  EXPECT_EQ(text::host::lockWithin(waiting.handle, 5000), 0);
  EXPECT_LT(text::host::monotonicMilliseconds() - start, 2000);
  holder.join();
  EXPECT_EQ(released, 0);
  EXPECT_EQ(text::host::closeHandle(waiting.handle), 0);
  EXPECT_EQ(text::host::closeHandle(held.handle), 0);
}

// A killed run's file is under the runs' first private name: removed with
// one look, and nothing else is read.
TEST_F(HostFiles, TheFirstPrivateNameIsClearedWithoutASweep) {
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  const std::string first = "output.txt.~0000000000000000";
  const std::string other = "output.txt.~00000000000000a1";
  ASSERT_EQ(close(open(first.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
  ASSERT_EQ(close(open(other.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
  text::host::removeStrayPrivateFiles("output.txt");
  struct stat info {};
  EXPECT_NE(lstat(first.c_str(), &info), 0);
  EXPECT_EQ(lstat(other.c_str(), &info), 0);
}

// Audit: only regular files were swept, so planted pipes cost every run a
// look at each of them for ever. A directory under the first name makes the
// runs use random names, and every run sweeps.
TEST_F(HostFiles, EveryStrayButADirectoryIsSwept) {
  ASSERT_EQ(text::host::changeDirectory(directory_.c_str()), 0);
  const std::string prefix = "output.txt.~000000000000000";
  ASSERT_EQ(mkdir((prefix + "0").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((prefix + "1").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/etc/passwd", (prefix + "2").c_str()), 0);
  ASSERT_EQ(mkdir((prefix + "3").c_str(), 0755), 0);
  ASSERT_EQ(close(open("output.txt.~kept", O_CREAT | O_WRONLY, 0644)), 0);
  text::host::removeStrayPrivateFiles("output.txt");
  struct stat info {};
  EXPECT_EQ(lstat((prefix + "0").c_str(), &info), 0);
  EXPECT_NE(lstat((prefix + "1").c_str(), &info), 0);
  EXPECT_NE(lstat((prefix + "2").c_str(), &info), 0);
  EXPECT_EQ(lstat((prefix + "3").c_str(), &info), 0);
  EXPECT_EQ(lstat("output.txt.~kept", &info), 0);
  EXPECT_EQ(lstat("/etc/passwd", &info), 0);
}

}  // namespace
