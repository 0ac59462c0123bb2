#include "io_check.h"

#include "report.h"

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

// Not inlined, so that its return address names the statement that failed.
__attribute__((noinline)) void ioCheck() {
  if (pendingCode == 0) return;
  reportIoFailure(takeIoError(), codeLocation(__builtin_return_address(0)));
}

}  // namespace text
