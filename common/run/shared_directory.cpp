#include "shared_directory.h"

#include "host.h"
#include "io_check.h"
#include "pending_io.h"
#include "stream.h"

namespace text {

namespace {

// The lock handle that this run opened, and holds its turn or its mark by.
host::Handle turn = host::kNoHandle;

// How often a waiting run looks whether the directory is free again.
constexpr int kPollMilliseconds = 5;

// Whether the wait that began at `start` has run out.
bool waitedTooLong(long long start) {
  return host::monotonicMilliseconds() - start >= kTurnWaitMilliseconds;
}

// A run inside its caller's turn: the caller's other runs are not kept out
// by the lock, so a run that finds one of them at work there ends at once.
// None of them waits for another: two that started together could each
// wait for the other until both gave up.
int runInsideCallersTurn(host::Handle lock) {
  const int code = host::markRun(lock);
  if (code != 0) return code;
  return host::otherRunMarked(lock) ? kFileInUse : 0;
}

// Locks `lock` for this run, waiting at most kTurnWaitMilliseconds for the
// run that holds it; returns 0 or the I/O code (32 when the wait runs out).
// The lock is held by the caller itself when it started the run inside its
// turn: then the run goes inside that turn. Only a lock that the caller
// holds for itself alone is a turn; the run looks at the caller's handles
// only once the directory has been found held, and never locks through
// them.
int waitForTurn(host::Handle lock) {
  const long long start = host::monotonicMilliseconds();
  int code = host::tryLock(lock);
  if (code == kFileInUse && host::inheritedLockHolder(lock) != host::kNoHandle)
    return runInsideCallersTurn(lock);
  while (code == kFileInUse) {
    if (waitedTooLong(start)) return kFileInUse;
    host::sleepMilliseconds(kPollMilliseconds);
    code = host::tryLock(lock);
  }
  if (code != 0) return code;
  // A run that a caller started inside its turn may still be at work, its
  // caller gone: it is waited for within the same bound. No new one comes
  // in meanwhile: while this run holds the lock no caller holds a turn, and
  // a run that found one just before ends at once on this run's mark.
  code = host::markRun(lock);
  while (code == 0 && host::otherRunMarked(lock)) {
    if (waitedTooLong(start)) return kFileInUse;
    host::sleepMilliseconds(kPollMilliseconds);
  }
  return code;
}

// Ends the run with `code`: it did not get its turn, so it opens nothing.
void endWithoutTurn(int code) {
  setIoError(code);
  ioCheck();
}

}  // namespace

void enterSharedDirectory(const char* path) {
  leaveSharedDirectory();
  setFileRule(host::FileRule::sharedDirectory, kSharedInputLimit);
  if (const int code = host::changeDirectory(path); code != 0) {
    // No lock is taken in a directory that is not the shared one.
    setIoError(code);
    return;
  }
  const host::OpenResult lock = host::openTurnLock();
  if (lock.code != 0) {
    endWithoutTurn(lock.code);
    return;
  }
  if (const int code = waitForTurn(lock.handle); code != 0) {
    (void)host::closeHandle(lock.handle);
    endWithoutTurn(code);
    return;
  }
  turn = lock.handle;
}

void leaveSharedDirectory() {
  if (turn == host::kNoHandle) return;
  (void)host::closeHandle(turn);
  turn = host::kNoHandle;
}

}  // namespace text
