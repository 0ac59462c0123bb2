// Many inputs in one process: the run behind the option --each.
//
// Standard input holds one record per line (LF or CR LF; a last line without
// a line end is a record too, an empty line is one as well; a CR without LF
// after it ends no line). Every line is a record, so the answers stay beside
// their lines: a Ctrl-Z ends only its own record's input, as it would end a
// single run's. On a Windows console alone, a line that starts with Ctrl-Z
// ends the input, as a user there types it. A record holds
// what one run reads, from standard input or from "input.txt"; each record
// is answered by one run of the program's own steps (runFramed), with the
// record in place of the input and the answer collected in place of the
// output, so every answer, report and exit code is decided where a single
// run decides it. No file is opened and no working directory is entered.
//
// The answers go to standard output in the records' order, one unit per
// record, framed so that a reader splits them without knowing the program:
//
//   NONE                        an answer of one line, as one run writes it;
//                               a missing line end is added (primesplit),
//                               quadroots' empty first line left out
//   #2                          a program whose answers have several lines
//   1 2 3                       (gridfill): "#" and the count of the lines
//   4 2 3                       that follow, for every answer, -1 included
//   !1<TAB>Exception ...<TAB>Invalid numeric input.
//                               a failed record: "!", the exit code one run
//                               would end with, and each line of its report,
//                               after a TAB; always one line
//
// Every line ends with CR LF. Answers are written in blocks, and whatever
// is answered goes out before the run waits for more input, so a pipe or a
// console sees each answer as soon as its record is complete.
//
// The exit code tells a caller whether the answers are complete, the same
// way for every program: kEveryRecordAnswered, kSomeRecordsFailed (every
// record answered, some with their "!" line), or kRunCutShort. A read of
// standard input or a write of standard output that fails ends the run at
// once with the I/O failure report for it, on standard error whatever the
// program's own report destination. What reached the output before it is
// the start of the answers (a write cut by a size limit may end inside one);
// a caller tells that cut run from a complete one by the code alone.
#pragma once

#include <cstddef>

#include "program_traits.h"

namespace text {

// The longest record, in bytes, its line end not counted: a longer line
// fails alone (code 107, "Input line too long") and the rest of it is
// skipped unread. The largest input of any program is about half of it.
// (The answer a record's run may write has a bound of its own, each.cpp's
// kLongestAnswer, as has latticecross's input file, kSharedInputLimit.)
inline constexpr std::size_t kLongestRecord = 1024 * 1024;

// How the answer to one record is framed.
enum class AnswerFraming {
  line,                // one line; a missing line end is added
  lineAfterEmptyLine,  // an empty line, then one line: the empty line is left out
  countedLines,        // any number of lines, after a line "#<count>"
};

// What a program runs for --each: `body` for every record (null: the
// program's own run), after `prepare` once (null: nothing), its answers
// framed by `framing`. Only --each ever calls them, so nothing they set up
// costs a single run.
struct EachRun {
  void (*body)() = nullptr;
  void (*prepare)() = nullptr;
  AnswerFraming framing = AnswerFraming::line;
};

// The exit codes of --each. kRunCutShort is the usage error's code too
// (command_line.h): neither run answered every record.
inline constexpr int kEveryRecordAnswered = 0;
inline constexpr int kSomeRecordsFailed = 1;
inline constexpr int kRunCutShort = 2;

// Runs `each.prepare`, then answers every record of standard input by a run
// of `each.body`, which must be set; returns the exit code. With `strict`
// (--strict), a record that its run answers but that did not hold exactly
// the numbers the run read (one was missing, or anything but blanks follows
// the last) fails alone, with I/O code 108.
int runEach(const ProgramTraits& traits, const EachRun& each, bool strict = false);

}  // namespace text
