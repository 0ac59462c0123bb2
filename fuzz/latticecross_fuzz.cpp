// latticecross's whole run on arbitrary bytes as "input.txt".
//
// This build works in a scratch directory of the fuzz build tree
// (fuzz/CMakeLists.txt); each input is written there as "input.txt" and
// any "output.txt" of the run before is removed.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "latticecross.h"
#include "whole_run.h"
#include "work_directory.h"

namespace {

std::string inWorkDirectory(const char* name) {
  return std::string(latticecross::kWorkDirectory) + "/" + name;
}

void writeInput(const std::uint8_t* data, std::size_t size) {
  const int file = open(inWorkDirectory("input.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) std::abort();
  if (size > 0 && write(file, data, size) != static_cast<ssize_t>(size)) std::abort();
  close(file);
}

// Reads "output.txt" as the run left it; false when there is none.
bool readOutput(std::string& content) {
  FILE* file = std::fopen(inWorkDirectory("output.txt").c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[256];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  (void)std::fclose(file);
  return true;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (mkdir(latticecross::kWorkDirectory, 0755) != 0 && errno != EEXIST) std::abort();
  unlink(inWorkDirectory("output.txt").c_str());
  writeInput(data, size);

  const int sink = open("/dev/null", O_WRONLY);
  int exitCode;
  {
    wholerun::Redirect out(1, sink);
    wholerun::Redirect err(2, sink);
    exitCode = wholerun::runWithoutArguments(latticecross::programMain);
  }
  close(sink);

  // Either one answer line, or a report before output.txt is created.
  std::string output;
  const bool written = readOutput(output);
  if (exitCode == 0) {
    if (!written || output.size() < 6 || output.compare(output.size() - 2, 2, "\r\n") != 0) {
      std::abort();
    }
    if (output.find('\n') != output.size() - 1) std::abort();
    if (!startsWith(output, "SEGMENT ") && !startsWith(output, "POINT ") && output != "NONE\r\n") {
      std::abort();
    }
  } else if (exitCode != 1 || written) {
    std::abort();
  }
  return 0;
}
