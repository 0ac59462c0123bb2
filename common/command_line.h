// The two options every program answers before its run: --help and
// --version. Either one is answered on standard output without opening any
// file, so asking for help never costs a user an output.txt. Every other
// argument is ignored, as the programs have always done.
#pragma once

#include <span>
#include <string_view>

#include "traits.h"

namespace text {

// What a program says about itself: its name (as in its manual page) and the
// lines of its help that tell what it reads and writes and where, in pieces
// written one after the other.
struct ProgramAbout {
  std::string_view name;
  std::span<const std::string_view> description;
};

// The whole of a program's main(): answers --help or --version when one of
// them is among the arguments (the first one decides), otherwise runs `body`
// as one run of the program (run.h). Returns the exit code; a help or version
// that standard output does not take ends with 1 and a message on standard
// error.
int runCommand(int argc, const char* const argv[], const ProgramAbout& about,
               const ProgramTraits& traits, void (*body)());

}  // namespace text
