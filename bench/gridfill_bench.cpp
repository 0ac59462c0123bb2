// gridfill's slowest matrix: 200 rows and 53 columns, every cell unknown,
// large sums that can all be met (the same matrix as
// bench/gridfill_worst_case.py writes). Times MaxFlow alone, its first step
// alone and the whole computation after reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "completion.h"

namespace {

constexpr int kRows = 200;
constexpr int kColumns = 53;
constexpr std::int64_t kMultiplier = 2654435761;

void loadWorstCase(gridfill::Grid& grid) {
  grid.clear();
  grid.setSize(kRows, kColumns);
  gridfill::SumPair* const sums = grid.Sums();
  std::int64_t total = 0;
  for (int j = 1; j <= kColumns; ++j) {
    sums[j].ColSum = 2147483647 - (j * kMultiplier % 600000000);
    total += sums[j].ColSum;
  }
  std::int64_t rest = total;
  for (int i = 1; i < kRows; ++i) {
    sums[i].RowSum = total / kRows + (i * kMultiplier % 2000001) - 1000000;
    rest -= sums[i].RowSum;
  }
  sums[kRows].RowSum = rest;
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= kColumns; ++j) grid.Cells()[i][j] = gridfill::kUnknown;
  }
}

struct Storage {
  gridfill::Grid grid;
  gridfill::Network network;
  gridfill::Network built;
};

// The worst case's network, as completeMatrix builds it, in `network`.
void buildWorstCaseNetwork(gridfill::Grid& grid, gridfill::Network& network) {
  loadWorstCase(grid);
  gridfill::subtractKnownCells(grid);
  gridfill::buildNetwork(grid, network);
}

void BM_MaxFlowWorstCase(benchmark::State& state) {
  auto storage = std::make_unique<Storage>();
  buildWorstCaseNetwork(storage->grid, storage->built);
  for (auto iteration : state) {
    (void)iteration;
    state.PauseTiming();
    storage->network = storage->built;
    state.ResumeTiming();
    storage->network.MaxFlow();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MaxFlowWorstCase)->Unit(benchmark::kMicrosecond);

// The first step of MaxFlow alone: reading both matrices into bit sets.
void BM_IndexArcsWorstCase(benchmark::State& state) {
  auto storage = std::make_unique<Storage>();
  buildWorstCaseNetwork(storage->grid, storage->network);
  for (auto iteration : state) {
    (void)iteration;
    storage->network.indexArcs();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IndexArcsWorstCase)->Unit(benchmark::kMicrosecond);

void BM_CompleteMatrixWorstCase(benchmark::State& state) {
  auto storage = std::make_unique<Storage>();
  for (auto iteration : state) {
    (void)iteration;
    state.PauseTiming();
    loadWorstCase(storage->grid);
    state.ResumeTiming();
    if (gridfill::completeMatrix(storage->grid, storage->network) != gridfill::Answer::matrix) {
      state.SkipWithError("the worst case must be solvable");
      break;
    }
  }
}
BENCHMARK(BM_CompleteMatrixWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
