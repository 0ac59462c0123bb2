// segcross's whole run on arbitrary bytes as "input.txt". Every run ends with
// an answer line (exit code 0) or the report of a malformed number (exit
// code 1, "output.txt" left empty); no input reaches an arithmetic fault.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "segcross.h"
#include "whole_run.h"

namespace {

bool isAnswerLine(const std::string& text) {
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
  const std::string line = text.substr(0, text.size() - 2);
  if (line == "NONE") return true;
  for (const std::string keyword : {"SEGMENT ", "POINT "}) {
    if (line.compare(0, keyword.size(), keyword) != 0) continue;
    return line.find_first_not_of("0123456789-. ", keyword.size()) == std::string::npos;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int exitCode = wholerun::runWithInputFile(segcross::programMain, data, size);
  std::ifstream file("output.txt", std::ios::binary);
  if (!file) std::abort();
  const std::string output{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (exitCode == 0 && !isAnswerLine(output)) std::abort();
  if (exitCode == 1 && !output.empty()) std::abort();
  if (exitCode != 0 && exitCode != 1) std::abort();
  return 0;
}
