/*
 * Checks how a matrix with some known cells is completed so that its rows and columns meet given
 * sums. A problem starts as plain vectors, is copied into the program's grid, solved through its
 * flow network and copied back out for comparison. Fixed examples pin single cases, the size
 * limits and the node numbering. Larger and random problems have no stored answer: their rows and
 * columns are added up again, and for the random ones a separately written maximum flow decides
 * whether a completion should exist at all.
 */
#include "completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "independent_flow.h"
#include "storage.h"

namespace {

using gridfill::Amount;
using gridfill::Answer;
using Values = std::vector<Amount>;
using Rows = std::vector<Values>;

// Indices here start at 0, those of the grid at 1. Since -1 marks an unknown cell, a known cell
// can't hold that value, though a completed matrix may contain it.
struct Problem {
  Values rowSums;
  Values columnSums;
  Rows cells;  // -1: unknown
};

// A run on the program's storage, loaded with a problem.
gridfill::Run load(const Problem& problem) {
  // The sizes come from the sums, not from the cells, so a problem without rows still keeps its
  // number of columns.
  gridfill::Run run = gridfill::prepareRun(static_cast<int>(problem.rowSums.size()),
                                           static_cast<int>(problem.columnSums.size()));
  gridfill::Grid& grid = run.grid;
  for (int i = 1; i <= grid.N; ++i) grid.Sums().RowSum[i] = problem.rowSums[i - 1];
  for (int j = 1; j <= grid.M; ++j) grid.Sums().ColSum[j] = problem.columnSums[j - 1];
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) grid.Cells()[i][j] = problem.cells[i - 1][j - 1];
  }
  return run;
}

// The completed matrix, or an empty one for the failure marker.
struct Outcome {
  // Needed beside the cells: a completed matrix without rows is as empty as the result of a
  // failure.
  Answer answer;
  Rows cells;
};

Outcome complete(const Problem& problem) {
  gridfill::Run run = load(problem);
  gridfill::Grid& grid = run.grid;
  const Answer answer = gridfill::completeMatrix(grid, run.network);
  Outcome outcome{answer, {}};
  if (answer == Answer::matrix) {
    // Copies columns 1 to M of each row, so the result outlives the run. With M = 0 the range is
    // empty and each row still adds an empty entry, as the example without columns expects.
    for (int i = 1; i <= grid.N; ++i)
      outcome.cells.emplace_back(&grid.Cells()[i][1], &grid.Cells()[i][1] + grid.M);
  }
  return outcome;
}

// The accepted sizes have at most 200 rows, 200 columns and 253 of both together, which leaves
// room for a source and a sink among 255 nodes: 200 + 53 passes, 200 + 54 does not. The pair of
// 2147483647 has a sum that no longer fits 32 bits.
TEST(SizesInRange, Limits) {
  struct Sizes {
    std::int64_t N, M;
    bool inRange;
  };
  for (const Sizes& sizes : std::vector<Sizes>{{0, 0, true},
                                               {200, 53, true},
                                               {53, 200, true},
                                               {126, 127, true},
                                               {200, 54, false},
                                               {54, 200, false},
                                               {127, 127, false},
                                               {201, 0, false},
                                               {0, 201, false},
                                               {-1, 0, false},
                                               {0, -1, false},
                                               {2147483647, 2147483647, false},
                                               {-2147483648, 5, false}}) {
    EXPECT_EQ(gridfill::sizesInRange(sizes.N, sizes.M), sizes.inRange)
        << sizes.N << " x " << sizes.M;
  }
}

TEST(CompleteMatrix, Examples) {
  struct Example {
    const char* name;
    Problem problem;
    Answer answer;
    Rows cells;
  };
  // Taking the known cell `least` from a sum of `big` leaves 2147483647 + 2147483648 = 4294967295,
  // which the one unknown cell of that example must hold.
  const Amount big = 2147483647;
  const Amount least = -2147483648;
  const std::vector<Example> examples{
      {"known cells meet every sum", {{9}, {4, 5}, {{4, 5}}}, Answer::matrix, {{4, 5}}},
      {"a row sum exceeded", {{2}, {5}, {{3}}}, Answer::failureMarker, {}},
      {"a column sum exceeded, no rows", {{}, {3, -1}, {}}, Answer::failureMarker, {}},
      {"no rows, columns summing to 0", {{}, {0, 0}, {}}, Answer::matrix, {}},
      // No cell to carry the remaining 3 of column 1.
      {"no rows, a column sum to meet", {{}, {3, 0}, {}}, Answer::failureMarker, {}},
      {"no columns", {{0, 0}, {}, {{}, {}}}, Answer::matrix, {{}, {}}},
      // The remaining sums 2 and 2 have no unknown cell between them.
      {"remaining sums no cell can meet", {{5}, {5}, {{3}}}, Answer::failureMarker, {}},
      {"a negative known cell", {{3}, {5, -2}, {{-1, -2}}}, Answer::matrix, {{5, -2}}},
      {"two paths of 2", {{3, 3}, {3, 3}, {{1, -1}, {-1, 1}}}, Answer::matrix, {{1, 2}, {2, 1}}},
      {"a cell crossed both ways",
       {{1, 1}, {1, 1}, {{-1, -1}, {-1, 0}}},
       Answer::matrix,
       {{0, 1}, {1, 0}}},
      // The flow crosses cell (1, 1) from its column to its row only.
      {"a cell filled with -1",
       {{0, 1}, {0, 1}, {{-1, -1}, {-1, 0}}},
       Answer::matrix,
       {{-1, 1}, {1, 0}}},
      // Beyond the old cell capacity of 107374182.
      {"a large sum", {{2000000000}, {2000000000}, {{-1}}}, Answer::matrix, {{2000000000}}},
      // Remaining sums of 2^32 - 1: 64-bit sums, flows and cells.
      {"a cell beyond 32 bits",
       {{big, least}, {big, least}, {{-1, least}, {least, 0}}},
       Answer::matrix,
       {{4294967295, least}, {least, 0}}},
      // The known cells split the matrix into two parts whose sums differ.
      {"parts that do not balance",
       {{2, 1}, {1, 2}, {{-1, 0}, {0, -1}}},
       Answer::failureMarker,
       {}},
  };
  for (const Example& example : examples) {
    const Outcome outcome = complete(example.problem);
    EXPECT_EQ(outcome.answer, example.answer) << example.name;
    EXPECT_EQ(outcome.cells, example.cells) << example.name;
  }
}

TEST(CompleteMatrix, NetworkNumbering) {
  // Rows 1..2, columns 3..5, source 6, sink 7.
  gridfill::Run run = load({{1, 2}, {1, 1, 1}, {{-1, 0, 0}, {0, -1, -1}}});
  // The test takes the steps one by one to look at the network before any flow runs. The known
  // cells are all 0, so the remaining sums equal the given ones and show up unchanged as
  // capacities.
  gridfill::subtractKnownCells(run.grid);
  const gridfill::Network& network = run.network;
  gridfill::buildNetwork(run.grid, run.network);
  EXPECT_EQ(network.NodeCount, 7);
  EXPECT_EQ(network.Source, 6);
  EXPECT_EQ(network.Sink, 7);
  EXPECT_EQ(network.Capacity()[6][1], 1);
  EXPECT_EQ(network.Capacity()[6][2], 2);
  EXPECT_EQ(network.Capacity()[3][7], 1);
  EXPECT_EQ(network.Capacity()[5][7], 1);
  // Cell (1, 1) is unknown and joins row node 1 and column node 2 + 1 = 3 in both directions. The
  // known cell (1, 2) gets no arc, and sink arcs run one way only.
  EXPECT_EQ(network.Capacity()[1][3], gridfill::CellCapacity);
  EXPECT_EQ(network.Capacity()[3][1], gridfill::CellCapacity);
  EXPECT_EQ(network.Capacity()[1][4], 0);
  EXPECT_EQ(network.Capacity()[2][5], gridfill::CellCapacity);
  EXPECT_EQ(network.Capacity()[7][3], 0);
}

// The largest network: 200 rows, 53 columns, every cell unknown, sums near
// the top of the 32-bit range.
TEST(CompleteMatrix, LargestMatrixMeetsEverySum) {
  std::mt19937 random(5);
  Problem problem{Values(200), Values(53), Rows(200, Values(53, -1))};
  Amount total = 0;
  for (Amount& sum : problem.columnSums) {
    sum = std::uniform_int_distribution<Amount>(1500000000, 2147483647)(random);
    total += sum;
  }
  for (int i = 0; i < 200; ++i) {
    // The last row takes what the others leave, so both totals agree and a completion exists. The
    // other 199 rows stray from the average by at most 9 each, 1791 in all, far too little to push
    // the last sum below zero.
    problem.rowSums[i] = i < 199
                             ? total / 200 + std::uniform_int_distribution<Amount>(-9, 9)(random)
                             : total - std::accumulate(problem.rowSums.begin(),
                                                       problem.rowSums.end() - 1, Amount{0});
  }
  const Outcome outcome = complete(problem);
  // Must stop the test here, because a failure leaves no rows for the loops below to index.
  ASSERT_EQ(outcome.answer, Answer::matrix);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(std::accumulate(outcome.cells[i].begin(), outcome.cells[i].end(), Amount{0}),
              problem.rowSums[i]);
  }
  for (int j = 0; j < 53; ++j) {
    Amount sum = 0;
    for (int i = 0; i < 200; ++i) sum += outcome.cells[i][j];
    EXPECT_EQ(sum, problem.columnSums[j]);
  }
}

// Whether the network of a problem lets every remaining sum be met, by the
// independent flow: the remaining sums must be non-negative and a maximum
// flow must fill every source and sink arc.
bool solvableOverTheNetwork(const Problem& problem) {
  const int rows = static_cast<int>(problem.rowSums.size());
  const int columns = static_cast<int>(problem.columnSums.size());
  Values rowRest = problem.rowSums;
  Values columnRest = problem.columnSums;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if (problem.cells[i][j] != -1) {
        rowRest[i] -= problem.cells[i][j];
        columnRest[j] -= problem.cells[i][j];
      }
    }
  }
  Amount rowTotal = 0;
  Amount columnTotal = 0;
  for (const Amount rest : rowRest) {
    // The flow helper treats a negative capacity as 0 and would hide this case: rests of -1 and 3
    // against a column of 2 could still give a flow of 2, equal to the total.
    if (rest < 0) return false;
    rowTotal += rest;
  }
  for (const Amount rest : columnRest) {
    if (rest < 0) return false;
    columnTotal += rest;
  }
  // Comparing the flow with the row total alone would miss unfilled columns: a row of 2 against a
  // column of 3 gives a flow of 2.
  if (rowTotal != columnTotal) return false;
  // Nodes: source 0, rows 1..rows, columns after them, sink last.
  const int sink = rows + columns + 1;
  gridfill_test::Capacities capacity(sink + 1, std::vector<std::int64_t>(sink + 1, 0));
  // No flow can exceed the row total, so this never limits a path. It also leaves room for the
  // helper to add flow to a residual, which the largest 64-bit value would not.
  const std::int64_t unbounded = rowTotal + 1;
  for (int i = 0; i < rows; ++i) capacity[0][1 + i] = rowRest[i];
  for (int j = 0; j < columns; ++j) capacity[1 + rows + j][sink] = columnRest[j];
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if (problem.cells[i][j] == -1)
        capacity[1 + i][1 + rows + j] = capacity[1 + rows + j][1 + i] = unbounded;
    }
  }
  return gridfill_test::independentMaxFlowValue(capacity, 0, sink) == rowTotal;
}

// Random small matrices, half of them with sums taken from a full matrix
// (often solvable) and half with sums nudged or drawn at random.
TEST(CompleteMatrix, EverySumMetOrNoCompletionExists) {
  std::mt19937 random(31);
  int matrices = 0;
  int failures = 0;
  for (int round = 0; round < 6000; ++round) {
    const int rows = std::uniform_int_distribution(0, 5)(random);
    const int columns = std::uniform_int_distribution(0, 5)(random);
    const double unknownShare = std::uniform_real_distribution(0.0, 1.0)(random);
    std::bernoulli_distribution unknown(unknownShare);
    std::uniform_int_distribution<Amount> value(-3, 9);
    Rows full(rows, Values(columns));
    Problem problem{Values(rows, 0), Values(columns, 0), Rows(rows, Values(columns))};
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        // A known -1 would be read as unknown, so that value is drawn again.
        do full[i][j] = value(random);
        while (full[i][j] == -1);
        // Even rounds keep these sums, yet can still fail: a row whose only unknown cell was -3 is
        // left with a remaining sum of -3.
        problem.rowSums[i] += full[i][j];
        problem.columnSums[j] += full[i][j];
        problem.cells[i][j] = unknown(random) ? -1 : full[i][j];
      }
    }
    if (round % 2 == 1) {
      std::uniform_int_distribution<Amount> nudge(-2, 2);
      // Rounds 1, 5, 9 and so on shift the row sums by at most 2; rounds 3, 7, 11 add three times
      // a value, from -9 to 27. The totals then often differ, which rules a completion out.
      for (Amount& sum : problem.rowSums) sum += round % 4 == 1 ? nudge(random) : value(random) * 3;
      for (Amount& sum : problem.columnSums) sum += nudge(random);
    }

    const Outcome outcome = complete(problem);
    const bool solvable = solvableOverTheNetwork(problem);
    SCOPED_TRACE(::testing::Message() << "round " << round);
    // Compares in both directions: a matrix where none should exist fails, and so does a failure
    // marker where one does.
    ASSERT_EQ(outcome.answer == Answer::matrix, solvable);
    if (!solvable) {
      ++failures;
      continue;
    }
    ++matrices;
    for (int i = 0; i < rows; ++i) {
      Amount sum = 0;
      for (int j = 0; j < columns; ++j) {
        if (problem.cells[i][j] != -1) {
          // Correct sums are not enough, since a completion must also leave the known cells as
          // they were.
          ASSERT_EQ(outcome.cells[i][j], problem.cells[i][j]);
        }
        sum += outcome.cells[i][j];
      }
      ASSERT_EQ(sum, problem.rowSums[i]) << "row " << i + 1;
    }
    for (int j = 0; j < columns; ++j) {
      Amount sum = 0;
      for (int i = 0; i < rows; ++i) sum += outcome.cells[i][j];
      ASSERT_EQ(sum, problem.columnSums[j]) << "column " << j + 1;
    }
  }
  // Both answers must be well represented for the test to mean anything.
  EXPECT_GT(matrices, 1500);
  // A round that gets through counts once on either side, so the two counts add up to 6000.
  EXPECT_GT(failures, 1500);
}

}  // namespace
