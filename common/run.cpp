/*
 * Runs one program body between resetting and closing the standard streams, yielding its exit
 * code.
 */
#include "run.h"

#include "arithmetic.h"
#include "host.h"
#include "io_check.h"
#include "report.h"
#include "stream.h"

namespace text {

int runProgram(const ProgramTraits& traits, void (*body)()) {
  setProgramTraits(traits);
  host::ignoreBrokenPipes();
  resetArithmetic();
  resetStandardStreams();
  (void)takeIoError();
  int exitCode = 0;
  try {
    body();
  } catch (const RunEnded& ended) {
    exitCode = ended.exitCode;
  }
  // Outside the try, so a run ended by RunEnded also closes its streams.
  closeStandardStreams();
  return exitCode;
}

}  // namespace text
