// gridfill's whole run on arbitrary bytes as "input.txt". Every run ends with
// an answer (exit code 0) or an exception report (exit code 1); the runs
// repeat in one process, so each must start from clean static storage.
#include <cstdlib>

#include "gridfill.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = wholerun::runWithInputFile(gridfill::programMain, data, size);
  if (exitCode != 0 && exitCode != 1) std::abort();
  return 0;
}
