// The command line of every program. A program takes no arguments but the
// two options it answers before its run, --help and --version (on Windows
// also "/?", which means --help there), and --each, which runs it once for
// every line of standard input (each.h), with --strict if its records must
// hold exactly their numbers. --help and --version win over any other
// argument and are answered on standard output without opening any file,
// so asking for help never costs a user an output.txt. Any other argument,
// an operand such as a file name included, is a usage error, refused before
// anything is read or opened: a habit such as "-h" must not empty an answer
// file, and a file name given to --each must not pass for its input.
#pragma once

#include <span>
#include <string_view>

#include "each.h"
#include "program_traits.h"

namespace text {

// What a program says about itself: its name (as in its manual page) and the
// lines of its help that tell what it reads and writes and where, in pieces
// written one after the other.
struct ProgramAbout {
  std::string_view name;
  std::span<const std::string_view> description;
};

// The whole of a program's entry: --help or --version, wherever it stands,
// is answered; --each (with --strict or not) answers every record of
// standard input (each.h); any other command line is a usage error (a line
// on standard error, exit code 2); with no argument, `body` runs as one run
// of the program (run_frame.h). Returns the exit code. A help or version
// that standard output does not take ends with 1 and a message on standard
// error.
int runCommand(int argc, const char* const argv[], const ProgramAbout& about,
               const ProgramTraits& traits, void (*body)(), EachRun each = {});

// The exit code of a refused command line, as is usual for a usage error.
inline constexpr int kUsageErrorExitCode = 2;

}  // namespace text
