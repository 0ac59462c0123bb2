#include "shared_directory.h"

#include "host.h"
#include "io_check.h"
#include "pending_io.h"
#include "stream.h"

namespace text {

namespace {

// The lock handle that this run opened and holds its turn by, if any.
host::Handle turn = host::kNoHandle;

// How often a waiting run looks whether the directory is free again.
constexpr int kPollMilliseconds = 5;

// Whether the run's caller holds the directory's turn through a handle that
// the run inherited. The lock is tried through that handle only once the
// directory has been found held: a lock taken through it while the
// directory is free would be the caller's, and outlast the run.
bool insideCallersTurn(host::Handle lock) {
  const host::Handle inherited = host::inheritedHandleOn(lock);
  return inherited != host::kNoHandle && host::tryLock(inherited) == 0;
}

// Locks `lock` for this run, waiting at most kTurnWaitMilliseconds for the
// run that holds it; returns 0 or the I/O code (32 when the wait runs out).
// `callers` is set when the turn is the caller's own.
int waitForTurn(host::Handle lock, bool& callers) {
  const long long start = host::monotonicMilliseconds();
  int code = host::tryLock(lock);
  if (code == kFileInUse && insideCallersTurn(lock)) {
    callers = true;
    return 0;
  }
  while (code == kFileInUse) {
    if (host::monotonicMilliseconds() - start >= kTurnWaitMilliseconds) return kFileInUse;
    host::sleepMilliseconds(kPollMilliseconds);
    code = host::tryLock(lock);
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
  bool callers = false;
  if (const int code = waitForTurn(lock.handle, callers); code != 0) {
    (void)host::closeHandle(lock.handle);
    endWithoutTurn(code);
    return;
  }
  if (callers) {
    // The caller's lock lasts as long as the caller's handle does.
    (void)host::closeHandle(lock.handle);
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
