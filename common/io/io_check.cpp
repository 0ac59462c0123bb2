#include "io_check.h"

#include "report.h"

namespace text {

// Not inlined, so that its return address names the statement that failed.
__attribute__((noinline)) void ioCheck() {
  if (pendingIoError() == 0) return;
  reportIoFailure(takeIoError(), codeLocation(__builtin_return_address(0)));
}

}  // namespace text
