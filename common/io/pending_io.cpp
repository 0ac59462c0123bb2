/*
 * Keeps the I/O code in one plain variable shared by all callers, without locking.
 */
#include "pending_io.h"

namespace text {

namespace {
int pendingCode = 0;
}  // namespace

void setIoError(int code) {
  pendingCode = code;
}

int pendingIoError() {
  return pendingCode;
}

int takeIoError() {
  const int code = pendingCode;
  pendingCode = 0;
  return code;
}

}  // namespace text
