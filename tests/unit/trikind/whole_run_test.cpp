// Whole runs of trikind in this process: its row of the runs that the
// programs on standard input share.
#include <gtest/gtest.h>

#include "standard_input_runs.h"
#include "trikind.h"

namespace {

TEST(TrikindRun, ReadsOneMoreLineAndEndsWithTheInput) {
  wholerun::expectStandardInputRuns(trikind::programMain, "trikind");
}

}  // namespace
