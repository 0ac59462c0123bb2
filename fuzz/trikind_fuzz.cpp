// trikind's whole run on arbitrary standard input: it ends with a code
// (exit 0) or with an exception report (exit 1), never otherwise.
#include "trikind.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = wholerun::runWithStandardInput(trikind::programMain, data, size);
  if (exitCode != 0 && exitCode != 1) std::abort();
  return 0;
}
