// Whole runs of trikind in this process, with standard input in a file whose
// read position afterwards shows how much of the input the run consumed.
#include "whole_run.h"

#include <gtest/gtest.h>

#include <string>

#include "trikind.h"

namespace {

using WholeRun = wholerun::CapturedRun;

WholeRun runOn(const std::string& input) {
  return wholerun::runCapturing(trikind::programMain, input);
}

// The input is read 128 bytes at a time. After the code the run reads one
// more line: its end at byte 212 lies in the second block, so the run stops
// after 256 bytes; a run that skipped no line would stop after 128, and one
// that read the third line after 384 or more.
TEST(TrikindRun, ReadsOneMoreLineAfterTheCode) {
  const std::string first = "0 0 4 0 0 3\n";
  const std::string input = first + std::string(200, 'x') + "\n" + std::string(300, 'y') + "\n";
  for (int repeat = 0; repeat < 2; ++repeat) {  // a second run starts afresh
    const WholeRun run = runOn(input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "4\r\n");
    EXPECT_EQ(run.inputRead, 256);
  }
}

TEST(TrikindRun, EndsAtOnceWithoutAFurtherLine) {
  const WholeRun run = runOn("0 0 2 0 1 5");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "3\r\n");
  EXPECT_EQ(run.inputRead, 11);
}

}  // namespace
