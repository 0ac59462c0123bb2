/*
 * Fills the unknown cells of a matrix by turning what its sums still need into a maximum-flow
 * problem and reading the cells back from the flow. completeMatrix runs the other functions in a
 * fixed order, and they hand results on through the grid's tables and the network's matrices.
 * Success is judged from the finished cells, not from the amount of flow.
 */
#include "completion.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace gridfill {

Answer completeMatrix(Grid& grid, Network& network) {
  assert(sizesInRange(grid.N, grid.M));
  subtractKnownCells(grid);
  // A negative remainder would become a negative capacity at the source or sink, so the run stops
  // here, with the unknown cells still marked.
  if (anyRemainingNegative(grid)) return Answer::failureMarker;
  buildNetwork(grid, network);
  network.MaxFlow();
  FillCells(grid, network);
  // The flow leaves a sum unmet when the known cells cut the matrix into
  // parts whose sums do not balance: that is no answer either.
  return everySumMet(grid) ? Answer::matrix : Answer::failureMarker;
}

// Must run before FillCells: a filled cell can come out as -1, which this would take for unknown.
void subtractKnownCells(Grid& grid) {
  const CellMatrix<const Amount> cells = std::as_const(grid).Cells();
  const ConstSumTables sums = std::as_const(grid).Sums();
  const SumTables remaining = grid.remaining();
  for (int i = 1; i <= grid.N; ++i) remaining.RowSum[i] = sums.RowSum[i];
  for (int j = 1; j <= grid.M; ++j) remaining.ColSum[j] = sums.ColSum[j];
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) {
      if (cells[i][j] != kUnknown) remaining.RowSum[i] -= cells[i][j];
    }
  }
  for (int j = 1; j <= grid.M; ++j) {
    for (int i = 1; i <= grid.N; ++i) {
      if (cells[i][j] != kUnknown) remaining.ColSum[j] -= cells[i][j];
    }
  }
}

bool anyRemainingNegative(const Grid& grid) {
  const ConstSumTables remaining = grid.remaining();
  for (int i = 1; i <= grid.N; ++i) {
    if (remaining.RowSum[i] < 0) return true;
  }
  for (int j = 1; j <= grid.M; ++j) {
    if (remaining.ColSum[j] < 0) return true;
  }
  return false;
}

// Sets only the arcs in use and relies on a new network for the rest. With N = 2 and M = 3, Source
// is 6 and Sink 7.
void buildNetwork(const Grid& grid, Network& network) {
  const int N = grid.N;
  const int M = grid.M;
  const CellMatrix<const Amount> cells = grid.Cells();
  const ConstSumTables remaining = grid.remaining();
  assert(network.NodeCount == N + M + 2);
  network.Source = N + M + 1;
  network.Sink = N + M + 2;
  const NodeMatrix<Amount> capacity = network.Capacity();
  for (int i = 1; i <= N; ++i) capacity[network.Source][i] = remaining.RowSum[i];
  for (int j = 1; j <= M; ++j) capacity[N + j][network.Sink] = remaining.ColSum[j];
  // Column by column: the arcs between column j and the rows are stored
  // together (see pairIndex).
  for (int j = 1; j <= M; ++j) {
    for (int i = 1; i <= N; ++i) {
      const Amount cell = cells[i][j] == kUnknown ? CellCapacity : 0;
      capacity[i][N + j] = cell;
      capacity[N + j][i] = cell;
    }
  }
}

void FillCells(Grid& grid, const Network& network) {
  const int N = grid.N;
  const CellMatrix<Amount> cells = grid.Cells();
  const NodeMatrix<const Amount> flow = network.Flow();
  for (int j = 1; j <= grid.M; ++j) {
    for (int i = 1; i <= N; ++i) {
      // If 5 units go from column j to row i and none the other way, the cell becomes 0 - 5 = -5.
      if (cells[i][j] == kUnknown) cells[i][j] = flow[i][N + j] - flow[N + j][i];
    }
  }
}

// Compares with the given sums, not the remaining ones, so known and filled cells both count.
// Without columns every row adds up to 0, and a non-zero RowSum fails.
bool everySumMet(const Grid& grid) {
  const CellMatrix<const Amount> cells = grid.Cells();
  const ConstSumTables sums = grid.Sums();
  for (int i = 1; i <= grid.N; ++i) {
    Amount sum = 0;
    for (int j = 1; j <= grid.M; ++j) sum += cells[i][j];
    if (sum != sums.RowSum[i]) return false;
  }
  for (int j = 1; j <= grid.M; ++j) {
    Amount sum = 0;
    for (int i = 1; i <= grid.N; ++i) sum += cells[i][j];
    if (sum != sums.ColSum[j]) return false;
  }
  return true;
}

}  // namespace gridfill
