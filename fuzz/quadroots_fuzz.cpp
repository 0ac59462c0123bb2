// quadroots' whole run on arbitrary standard input: it ends with an answer
// (exit 0) or a run-time error report for a malformed number (106), a value
// beyond the double range (205) or an invalid operation on an infinite
// coefficient (207). A division by zero (200) cannot happen.
#include "quadroots.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = wholerun::runWithStandardInput(quadroots::programMain, data, size);
  if (exitCode != 0 && exitCode != 106 && exitCode != 205 && exitCode != 207) std::abort();
  return 0;
}
