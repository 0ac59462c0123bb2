#include "shared_directory.h"

#include "host.h"
#include "io_check.h"
#include "pending_io.h"
#include "stream.h"

namespace text {

namespace {

// The lock handle that this run opened, and holds its turn or its mark by.
host::Handle turn = host::kNoHandle;

// How often a run that holds the lock looks whether a run left inside an
// earlier caller's turn has ended.
constexpr int kMarkPollMilliseconds = 5;

// The time left of a wait that ends at `deadline`.
int millisecondsUntil(long long deadline) {
  const long long left = deadline - host::monotonicMilliseconds();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A run inside its caller's turn: the caller's other runs are not kept out
// by the lock, so a run that finds one of them at work there ends at once
// (a run of the same turn, or one left over from a turn that its caller let
// go of early). None of them waits for another: two that started together
// could each wait for the other until both gave up.
int runInsideCallersTurn(host::Handle lock) {
  const int code = host::markRun(lock);
  return code != 0 ? code : host::otherRunMarked(lock);
}

// Locks `lock` for this run, waiting in line at most kTurnWaitMilliseconds
// for the runs before it; returns 0 or the I/O code (32 when the wait runs
// out). The lock is held by the caller itself when it started the run
// inside its turn: then the run goes inside that turn. Only a lock that the
// caller holds for itself alone is a turn; the run looks at the caller's
// handles only once the directory has been found held, and never locks
// through them. A failure to look or to lock ends the run with its code:
// none is taken for a free directory.
int waitForTurn(host::Handle lock) {
  const long long deadline = host::monotonicMilliseconds() + kTurnWaitMilliseconds;
  int code = host::tryLock(lock);
  if (code == kFileInUse) {
    const host::LockHolder caller = host::inheritedLockHolder(lock);
    if (caller.code != 0) return caller.code;
    if (caller.handle != host::kNoHandle) return runInsideCallersTurn(lock);
    code = host::lockWithin(lock, millisecondsUntil(deadline));
  }
  if (code != 0) return code;
  // A run that a caller started inside its turn may still be at work, its
  // caller gone: it is waited for within the same bound. No new one comes
  // in meanwhile: while this run holds the lock no caller holds a turn, and
  // a run that found one just before ends at once on this run's mark.
  // Marks can be looked at but not waited for in line (the directory is
  // open for reading only), so the run looks again every few milliseconds;
  // no other run can take its place meanwhile.
  code = host::markRun(lock);
  if (code == 0) code = host::otherRunMarked(lock);
  while (code == kFileInUse && millisecondsUntil(deadline) > 0) {
    host::sleepMilliseconds(kMarkPollMilliseconds);
    code = host::otherRunMarked(lock);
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
