// What the programs that answer on standard input share in a whole run:
// after the numbers they read one more line, and no further, and an input
// that ends without a line end ends the run at once. One row per program;
// each program's unit tests check its row with its own entry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "whole_run.h"

namespace wholerun {

struct StandardInputRun {
  std::string_view program;
  std::string_view line;           // the numbers, with a line end
  std::string_view answer;         // what the run writes for them
  std::string_view unended;        // other numbers, without a line end
  std::string_view unendedAnswer;  // what the run writes for those
};

inline constexpr StandardInputRun kStandardInputRuns[] = {
    {"trikind", "0 0 4 0 0 3\n", "4\r\n", "0 0 2 0 1 5", "3\r\n"},
    {"quadroots", "1 -3 2\n", "\r\n2 1.00 2.00\r\n", "0 8 -1", "\r\n1 0.13\r\n"},
};

// The input is read 128 bytes at a time. The line after the numbers is 201
// bytes long and ends in the second block, so the run stops after 256
// bytes; a run that skipped no line would stop after 128, and one that read
// the third line after 384 or more. A second run starts afresh.
inline void expectOneMoreLineRead(ProgramEntry entry, const StandardInputRun& row) {
  const std::string input =
      std::string(row.line) + std::string(200, 'x') + "\n" + std::string(300, 'y') + "\n";
  ASSERT_GT(row.line.size() + 201, 128U);
  ASSERT_LE(row.line.size() + 201, 256U);
  for (int repeat = 0; repeat < 2; ++repeat) {
    const CapturedRun run = runCapturing(entry, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, row.answer);
    EXPECT_EQ(run.inputRead, 256);
  }
}

inline void expectEndWithoutALineEnd(ProgramEntry entry, const StandardInputRun& row) {
  const CapturedRun run = runCapturing(entry, std::string(row.unended));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, row.unendedAnswer);
  EXPECT_EQ(run.inputRead, static_cast<off_t>(row.unended.size()));
}

// Checks a program's row.
inline void expectStandardInputRuns(ProgramEntry entry, std::string_view program) {
  for (const StandardInputRun& row : kStandardInputRuns) {
    if (row.program != program) continue;
    SCOPED_TRACE(std::string(program));
    expectOneMoreLineRead(entry, row);
    expectEndWithoutALineEnd(entry, row);
    return;
  }
  ADD_FAILURE() << "no row for " << program;
}

}  // namespace wholerun
