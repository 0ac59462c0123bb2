#include "shared_directory.h"

#include "host.h"
#include "pending_io.h"
#include "stream.h"

namespace text {

namespace {

host::Handle turn = host::kNoHandle;

// How often a waiting run looks whether the directory is free again.
constexpr int kPollMilliseconds = 5;

// Locks `lock` for this run, waiting at most kTurnWaitMilliseconds for the
// run that holds it; returns 0 or the I/O code (32 when the wait runs out).
int waitForTurn(host::Handle lock) {
  const long long start = host::monotonicMilliseconds();
  for (;;) {
    const int code = host::tryLock(lock);
    if (code != kFileInUse) return code;
    if (host::monotonicMilliseconds() - start >= kTurnWaitMilliseconds) return kFileInUse;
    host::sleepMilliseconds(kPollMilliseconds);
  }
}

}  // namespace

void enterSharedDirectory(const char* path) {
  leaveSharedDirectory();
  setFileRule(host::FileRule::sharedDirectory);
  if (const int code = host::changeDirectory(path); code != 0) {
    // No lock is taken in a directory that is not the shared one.
    setIoError(code);
    return;
  }
  const host::OpenResult lock = host::openTurnLock();
  if (lock.code != 0) {
    setIoError(lock.code);
    return;
  }
  if (const int code = waitForTurn(lock.handle); code != 0) {
    (void)host::closeHandle(lock.handle);
    setIoError(code);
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
