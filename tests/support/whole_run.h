// Whole runs of a program in this process, for its fuzz target and its unit
// tests: they link the program's run.cpp and call its entry (the function
// that main() calls), so each run is exactly the code the program runs.
// Standard input is a memory file; standard output and error are redirected
// for the run and restored afterwards, so runs repeat in one process.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace wholerun {

// A program's entry: <program>::programMain.
using ProgramEntry = int (*)(int argc, const char* const argv[]);

// The entry as the program is started with no arguments.
inline int runWithoutArguments(ProgramEntry entry) {
  const char* const argv[] = {"program", nullptr};
  return entry(1, argv);
}

class Redirect {
 public:
  Redirect(int target, int replacement) : target_(target), saved_(dup(target)) {
    dup2(replacement, target_);
  }
  ~Redirect() {
    dup2(saved_, target_);
    close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int target_;
  int saved_;
};

inline int memoryFile(const std::uint8_t* data, std::size_t size) {
  const int handle = memfd_create("whole-run", 0);
  if (handle < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = write(handle, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  lseek(handle, 0, SEEK_SET);
  return handle;
}

// Runs `entry` with `data` as standard input; returns its exit code.
inline int runWithStandardInput(ProgramEntry entry, const std::uint8_t* data, std::size_t size) {
  const int input = memoryFile(data, size);
  const int sink = open("/dev/null", O_WRONLY);
  int exitCode;
  {
    Redirect in(0, input);
    Redirect out(1, sink);
    Redirect err(2, sink);
    exitCode = runWithoutArguments(entry);
  }
  close(input);
  close(sink);
  return exitCode;
}

// One whole run on standard input, as the tests look at it.
struct CapturedRun {
  int exitCode;
  std::string output;  // standard output (at most 256 bytes)
  off_t inputRead;     // how far the run read its standard input
};

// Runs `entry` with `input` as standard input (a file whose read position
// afterwards shows how much of the input the run consumed) and standard
// output captured.
inline CapturedRun runCapturing(ProgramEntry entry, const std::string& input) {
  const int in = memoryFile(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const int out = memoryFile(nullptr, 0);
  CapturedRun run{};
  {
    Redirect standardIn(0, in);
    Redirect standardOut(1, out);
    run.exitCode = runWithoutArguments(entry);
  }
  run.inputRead = lseek(in, 0, SEEK_CUR);
  char buffer[256];
  const ssize_t length = pread(out, buffer, sizeof buffer, 0);
  run.output.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  close(in);
  close(out);
  return run;
}

// Runs `entry` in a scratch directory (made once per process) holding `data`
// as "input.txt"; output.txt is removed first. Returns the exit code.
inline int runWithInputFile(ProgramEntry entry, const std::uint8_t* data, std::size_t size) {
  static const std::string directory = [] {
    char pattern[] = "/tmp/whole-run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern);
  }();
  if (chdir(directory.c_str()) != 0) std::abort();
  unlink("output.txt");
  const int file = open("input.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) std::abort();
  if (size > 0 && write(file, data, size) != static_cast<ssize_t>(size)) std::abort();
  close(file);
  const int sink = open("/dev/null", O_WRONLY);
  int exitCode;
  {
    Redirect out(1, sink);
    Redirect err(2, sink);
    exitCode = runWithoutArguments(entry);
  }
  close(sink);
  return exitCode;
}

}  // namespace wholerun
