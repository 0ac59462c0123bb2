#include "run_frame.h"

#include "arithmetic.h"
#include "host.h"
#include "pending_io.h"
#include "report.h"
#include "shared_directory.h"
#include "stream.h"

namespace text {

namespace {

// The normal end of a run. The answer may still sit in the standard output's
// buffer: when writing it out or closing the output fails, the answer is
// lost, and the run ends with the I/O failure report for that code instead
// of a success. Not inlined, so that the report's location names this step.
__attribute__((noinline)) void closeStandardStreamsAtEnd() {
  if (const int code = closeStandardStreams(); code != 0) {
    reportIoFailure(code, codeLocation(__builtin_return_address(0)));
  }
}

}  // namespace

int runFramed(void (*body)(), void (*bindMedia)()) {
  resetArithmetic();
  resetStandardStreams();
  if (bindMedia != nullptr) bindMedia();
  (void)takeIoError();
  int exitCode = 0;
  try {
    body();
    closeStandardStreamsAtEnd();
  } catch (const RunEnded& ended) {
    exitCode = ended.exitCode;
  }
  // After a report the first report stands: a failure while closing now is
  // not reported.
  (void)closeStandardStreams();
  return exitCode;
}

int runProgram(const ProgramTraits& traits, void (*body)()) {
  setProgramTraits(traits);
  const int exitCode = runFramed(body);
  leaveSharedDirectory();
  return exitCode;
}

}  // namespace text
