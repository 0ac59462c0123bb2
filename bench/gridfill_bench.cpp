// gridfill's slowest matrix: 200 rows and 53 columns, every cell unknown,
// large sums that can all be met (the same matrix as
// bench/gridfill_worst_case.py writes). Times MaxFlow alone, its first
// search alone and the whole computation after reading.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "completion.h"
#include "storage.h"

namespace {

constexpr int kRows = 200;
constexpr int kColumns = 53;
constexpr std::int64_t kMultiplier = 2654435761;

// The worst case's sums and cells, in a run prepared on the storage.
gridfill::Run loadWorstCase() {
  gridfill::Run run = gridfill::prepareRun(kRows, kColumns);
  const gridfill::SumTables sums = run.grid.Sums();
  std::int64_t total = 0;
  for (int j = 1; j <= kColumns; ++j) {
    sums.ColSum[j] = 2147483647 - (j * kMultiplier % 600000000);
    total += sums.ColSum[j];
  }
  std::int64_t rest = total;
  for (int i = 1; i < kRows; ++i) {
    sums.RowSum[i] = total / kRows + (i * kMultiplier % 2000001) - 1000000;
    rest -= sums.RowSum[i];
  }
  sums.RowSum[kRows] = rest;
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= kColumns; ++j) run.grid.Cells()[i][j] = gridfill::kUnknown;
  }
  return run;
}

// The worst case with its network built, as completeMatrix builds it.
gridfill::Run buildWorstCaseNetwork() {
  gridfill::Run run = loadWorstCase();
  gridfill::subtractKnownCells(run.grid);
  gridfill::buildNetwork(run.grid, run.network);
  return run;
}

void maxFlowWorstCase(benchmark::State& state) {
  for (auto iteration : state) {
    (void)iteration;
    state.PauseTiming();
    gridfill::Run run = buildWorstCaseNetwork();
    state.ResumeTiming();
    run.network.MaxFlow();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(maxFlowWorstCase)->Unit(benchmark::kMicrosecond);

// The first search alone, on a network no search has seen: most of it goes
// into reading both matrices into the arc sets that every later scan reads.
void firstLabelSearchWorstCase(benchmark::State& state) {
  for (auto iteration : state) {
    (void)iteration;
    state.PauseTiming();
    gridfill::Run run = buildWorstCaseNetwork();
    state.ResumeTiming();
    run.network.LabelSearch();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(firstLabelSearchWorstCase)->Unit(benchmark::kMicrosecond);

void completeMatrixWorstCase(benchmark::State& state) {
  for (auto iteration : state) {
    (void)iteration;
    state.PauseTiming();
    gridfill::Run run = loadWorstCase();
    state.ResumeTiming();
    if (gridfill::completeMatrix(run.grid, run.network) != gridfill::Answer::matrix) {
      state.SkipWithError("the worst case must be solvable");
      break;
    }
  }
}
BENCHMARK(completeMatrixWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
