// Every program's --each on arbitrary bytes: the first byte picks the
// program and whether --strict is given, the rest is its standard input. Whatever the bytes, from a
// pipe or a file, each input line (a last one without a line end included; a Ctrl-Z or a lone CR
// ends none) gets exactly one answer unit in the framing (each.h), every line of the output ends
// with CR LF, and the exit code is 1 when a record failed, 0 when none did.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gridfill.h"
#include "latticecross.h"
#include "primesplit.h"
#include "quadroots.h"
#include "segcross.h"
#include "trikind.h"
#include "whole_run.h"

namespace {

constexpr wholerun::ProgramEntry kPrograms[] = {
    segcross::programMain, gridfill::programMain,   latticecross::programMain,
    trikind::programMain,  primesplit::programMain, quadroots::programMain,
};

// The records in `input`: its lines.
std::size_t countRecords(std::string_view input) {
  std::size_t records = 0;
  for (const char byte : input) records += byte == '\n' ? 1 : 0;
  return records + (!input.empty() && input.back() != '\n' ? 1 : 0);
}

std::string readAll(int file) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(file, buffer, sizeof buffer, at);
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// Splits the output into its units; aborts on anything the framing does not
// allow. Returns the number of units and the first failure's exit code.
std::pair<std::size_t, int> splitUnits(std::string_view output) {
  std::size_t units = 0;
  int firstFailure = 0;
  std::size_t linesOwed = 0;  // lines still belonging to a counted answer
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(end + 2);
    if (linesOwed > 0) {
      --linesOwed;
      continue;
    }
    ++units;
    if (line.starts_with('#')) {
      linesOwed = std::stoul(std::string(line.substr(1)));
    } else if (line.starts_with('!')) {
      const int code = std::stoi(std::string(line.substr(1)));
      if (code == 0) std::abort();
      if (firstFailure == 0) firstFailure = code;
    }
  }
  if (linesOwed != 0) std::abort();
  return {units, firstFailure};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const wholerun::ProgramEntry program = kPrograms[data[0] % std::size(kPrograms)];
  const bool strict = (data[0] / std::size(kPrograms)) % 2 == 1;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  const int in = wholerun::memoryFile(data + 1, size - 1);
  const int out = memfd_create("each-output", 0);
  const int sink = open("/dev/null", O_WRONLY);
  if (out < 0 || sink < 0) std::abort();
  int exitCode;
  {
    wholerun::Redirect standardIn(0, in);
    wholerun::Redirect standardOut(1, out);
    wholerun::Redirect standardError(2, sink);
    const char* const argv[] = {"program", "--each", "--strict", nullptr};
    exitCode = program(strict ? 3 : 2, argv);
  }
  const std::string output = readAll(out);
  close(in);
  close(out);
  close(sink);

  const auto [units, firstFailure] = splitUnits(output);
  if (units != countRecords(input)) std::abort();
  if (exitCode != (firstFailure != 0 ? 1 : 0)) std::abort();
  return 0;
}
