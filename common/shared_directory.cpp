#include "shared_directory.h"

#include "host.h"
#include "pending_io.h"
#include "stream.h"

namespace text {

namespace {

// The lock that one run at a time holds, in the shared directory itself.
constexpr char kLockName[] = ".lock";

host::Handle turn = host::kNoHandle;

}  // namespace

void enterSharedDirectory(const char* path) {
  leaveSharedDirectory();
  setFileRule(host::FileRule::sharedDirectory);
  if (const int code = host::changeDirectory(path); code != 0) {
    // No lock is taken in a directory that is not the shared one.
    setIoError(code);
    return;
  }
  const host::OpenResult lock = host::lockFile(kLockName, kTurnWaitMilliseconds);
  if (lock.code != 0) {
    setIoError(lock.code);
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
