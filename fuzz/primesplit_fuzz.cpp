// primesplit's whole run on arbitrary standard input.
#include "primesplit.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = wholerun::runWithStandardInput(primesplit::programMain, data, size);
  if (exitCode != 0 && exitCode != 1) std::abort();
  return 0;
}
