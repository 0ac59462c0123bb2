#include "storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "completion.h"
#include "max_flow.h"

namespace {

using gridfill::Amount;
using gridfill::Network;
using gridfill::RunLayout;

struct Sizes {
  int N;
  int M;
};

// Where a run's tables start: its cells come first.
const Amount* runStart(const gridfill::Run& run) {
  return &run.grid.Cells()[0][0];
}

bool storageAllZero() {
  const std::span<const Amount> words = gridfill::storageWords();
  return std::all_of(words.begin(), words.end(), [](Amount w) { return w == 0; });
}

// Every cell unknown, every row summing to M and every column to N: the
// flow crosses every cell, so the run writes all over its grid's tables.
void completeFullMatrix(gridfill::Run& run) {
  gridfill::Grid& grid = run.grid;
  for (int i = 1; i <= grid.N; ++i) grid.Sums().RowSum[i] = grid.M;
  for (int j = 1; j <= grid.M; ++j) grid.Sums().ColSum[j] = grid.N;
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) grid.Cells()[i][j] = gridfill::kUnknown;
  }
  ASSERT_EQ(gridfill::completeMatrix(run.grid, run.network), gridfill::Answer::matrix);
}

// Every arc between nodes 1..NodeCount, with capacities 0 to 4, from node 1
// to the last node: flow, labels and arc sets all over the network's tables.
void runDenseNetwork(Network& network) {
  const int n = network.NodeCount;
  for (int a = 1; a <= n; ++a) {
    for (int b = 1; b <= n; ++b) {
      if (a != b) network.Capacity()[a][b] = (a * 7 + b * 3) % 5;
    }
  }
  network.Source = 1;
  network.Sink = n;
  network.MaxFlow();
}

// The largest run in range fits the storage, and the tables of every run lie
// one after another from the storage's start, each as long as its sizes say.
TEST(RunLayout, TablesFollowOneAnotherWithinTheStorage) {
  std::size_t most = 0;
  for (int N = 0; N <= gridfill::kMaxRows; ++N) {
    for (int M = 0; M <= gridfill::kMaxColumns && gridfill::sizesInRange(N, M); ++M) {
      const RunLayout at = RunLayout::of(N, M);
      const auto rows = static_cast<std::size_t>(N) + 1;
      const auto columns = static_cast<std::size_t>(M) + 1;
      ASSERT_EQ(at.cells, 0U);
      ASSERT_EQ(at.rowSums, rows * columns);
      ASSERT_EQ(at.colSums - at.rowSums, rows);
      ASSERT_EQ(at.remainingRowSums - at.colSums, columns);
      ASSERT_EQ(at.remainingColSums - at.remainingRowSums, rows);
      ASSERT_EQ(at.network - at.remainingColSums, columns);
      ASSERT_EQ(at.end - at.network, Network::wordsFor(N + M + 2));
      most = std::max(most, at.end);
    }
  }
  EXPECT_EQ(most, gridfill::kStorageWords);
  EXPECT_EQ(most, RunLayout::of(126, 127).end);
}

// Runs repeat on the storage when a program's whole run is repeated in one
// process: each finds every word of the storage zero, as a new process
// does, whatever ran before it. The sizes go from the largest network to
// the smallest and back, and between networks of the same size.
TEST(Storage, ARunFindsNoTraceOfTheLastOne) {
  for (const Sizes sizes : {Sizes{200, 53}, Sizes{2, 2}, Sizes{53, 200}, Sizes{1, 0}, Sizes{0, 0},
                            Sizes{126, 127}, Sizes{1, 7}, Sizes{19, 19}, Sizes{19, 19},
                            Sizes{126, 126}, Sizes{127, 126}, Sizes{0, 200}}) {
    SCOPED_TRACE(::testing::Message() << sizes.N << " x " << sizes.M);
    gridfill::Run run = gridfill::prepareRun(sizes.N, sizes.M);
    ASSERT_TRUE(storageAllZero());
    EXPECT_EQ(run.network.NodeCount, sizes.N + sizes.M + 2);
    EXPECT_TRUE(run.network.PathFound);
    completeFullMatrix(run);
    // The same sizes again, now with a network whose flow runs every way.
    gridfill::Run again = gridfill::prepareRun(sizes.N, sizes.M);
    ASSERT_TRUE(storageAllZero());
    runDenseNetwork(again.network);
  }
  // A network of the same size again gives the flow of its own arcs only.
  gridfill::Run first = gridfill::prepareRun(0, 1);
  first.network.Capacity()[1][2] = 4;
  first.network.Capacity()[2][3] = 4;
  first.network.Source = 1;
  first.network.Sink = 3;
  first.network.MaxFlow();
  gridfill::Run second = gridfill::prepareRun(0, 1);
  second.network.Capacity()[1][3] = 6;
  second.network.Source = 1;
  second.network.Sink = 3;
  second.network.MaxFlow();
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 3; ++b) {
      EXPECT_EQ(second.network.Flow()[a][b], a == 1 && b == 3 ? 6 : 0) << a << "->" << b;
    }
  }
}

// A run touches the words its sizes need from its start and no more. A
// small run starts at the storage's first word, and its tables, the
// network's included, fit one page; a large run's start on a 2 MiB boundary
// within the storage, so that its tables lie in the one large page it asks
// for.
TEST(Storage, ARunTouchesOnlyTheWordsItsSizesNeed) {
  const std::span<const Amount> words = gridfill::storageWords();
  for (const Sizes sizes : {Sizes{2, 2}, Sizes{4, 4}, Sizes{200, 53}, Sizes{126, 127}}) {
    SCOPED_TRACE(::testing::Message() << sizes.N << " x " << sizes.M);
    gridfill::Run run = gridfill::prepareRun(sizes.N, sizes.M);
    completeFullMatrix(run);
    const Amount* const start = runStart(run);
    const std::size_t end = RunLayout::of(sizes.N, sizes.M).end;
    ASSERT_GE(start, words.data());
    ASSERT_LE(start + end, words.data() + words.size());
    EXPECT_TRUE(std::all_of(words.data(), start, [](Amount w) { return w == 0; }));
    EXPECT_TRUE(
        std::all_of(start + end, words.data() + words.size(), [](Amount w) { return w == 0; }));
    // The network's tables end the run's words, with the arc sets of its
    // last nodes (16 words each), which the run writes.
    EXPECT_TRUE(std::any_of(start + end - 64, start + end, [](Amount w) { return w != 0; }));
    if (end * sizeof(Amount) < gridfill::kLargePageWorthFrom) {
      EXPECT_EQ(start, words.data());
      if (sizes.N <= 4 && sizes.M <= 4) {
        EXPECT_LE(end * sizeof(Amount), gridfill::kPageSize);
      }
    } else {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % gridfill::kLargePageSize, 0U);
      EXPECT_LE(end * sizeof(Amount), gridfill::kLargePageSize);
    }
  }
}

// Fixed storage whose every byte starts at zero lies in zero-filled memory;
// a starting value anywhere in it would put all of it into the executable,
// to be read from there at start-up. Found after the fact: a row length
// starting at 1 did that.
#if defined(__ELF__)
extern "C" char __bss_start;  // NOLINT: the linker's name for where zero-filled data starts
TEST(Storage, LiesInZeroFilledData) {
  EXPECT_GE(reinterpret_cast<std::uintptr_t>(gridfill::storageWords().data()),
            reinterpret_cast<std::uintptr_t>(&__bss_start));
}
#endif

}  // namespace
