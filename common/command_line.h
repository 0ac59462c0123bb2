// The two options every program answers before its run: --help and
// --version. Either one is answered on standard output without opening any
// file, so asking for help never costs a user an output.txt. Every other
// argument is ignored, as the programs have always done.
#pragma once

#include <span>
#include <string_view>

namespace text {

// What a program says about itself: its name (as in its manual page) and the
// lines of its help that tell what it reads and writes and where, in pieces
// written one after the other.
struct ProgramAbout {
  std::string_view name;
  std::span<const std::string_view> description;
};

enum class CommandLineRequest { run, help, version };

// The first --help or --version among the arguments after the program's
// name; `run` when there is neither.
CommandLineRequest requestOf(int argc, const char* const argv[]);

// Writes the help or the version line (`<name> <version>`) to standard
// output. Returns the exit code: 0, or 1 with a message on standard error
// when standard output does not take the text.
int answer(CommandLineRequest request, const ProgramAbout& about);

}  // namespace text
