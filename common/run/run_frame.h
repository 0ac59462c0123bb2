// The frame of every run: the program's traits, a clean floating-point unit
// and clean streams at start; the standard streams closed (pending output
// written) at the end, whether the run ended normally or with a report.
#pragma once

#include "program_traits.h"

namespace text {

// Runs `body` as one run of a program and returns its exit code: 0 after a
// normal end, otherwise the code of the report that ended it. A normal end
// whose answer cannot be written out (the standard output's write-out or
// close fails) ends with the I/O failure report for that code. Write
// signals are the caller's to turn into failed writes, once per process
// (runCommand does).
int runProgram(const ProgramTraits& traits, void (*body)());

// The frame alone, for a program whose traits are set already: one run of
// `body` from a clean state to its closed streams, and its exit code. Once
// the standard streams are reset, `bindMedia` (unless null) binds them to
// the media of this run in place of the standard handles. Runs one record
// of --each (each.h) as runProgram runs the whole process.
int runFramed(void (*body)(), void (*bindMedia)() = nullptr);

}  // namespace text
