#include "completion.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace gridfill {

bool sizesInRange(std::int64_t N, std::int64_t M) {
  return N >= 0 && M >= 0 && N <= kMaxRows && M <= kMaxColumns && N + M <= kMaxRowsAndColumns;
}

void Grid::setSize(int rows, int columns) {
  assert(sizesInRange(rows, columns));
  N = rows;
  M = columns;
  const GridLayout where = layout();
  startTables(block_ + where.cells, where.used());
}

void Grid::clear() {
  std::memset(block_ + layout().cells, 0, layout().used());
  N = M = 0;
}

Answer completeMatrix(Grid& grid, Network& network) {
  assert(sizesInRange(grid.N, grid.M));
  subtractKnownCells(grid);
  if (anyRemainingNegative(grid)) return Answer::failureMarker;
  buildNetwork(grid, network);
  network.MaxFlow();
  FillCells(grid, network);
  // The flow leaves a sum unmet when the known cells cut the matrix into
  // parts whose sums do not balance: that is no answer either.
  return everySumMet(grid) ? Answer::matrix : Answer::failureMarker;
}

void subtractKnownCells(Grid& grid) {
  const CellMatrix<const Amount> cells = std::as_const(grid).Cells();
  const SumPair* const sums = grid.Sums();
  SumPair* const remaining = grid.Remaining();
  // Entries past both N and M belong to no row or column and stay as they are.
  const int lines = std::max(grid.N, grid.M);
  for (int k = 1; k <= lines; ++k) remaining[k] = sums[k];
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) {
      if (cells[i][j] != kUnknown) remaining[i].RowSum -= cells[i][j];
    }
  }
  for (int j = 1; j <= grid.M; ++j) {
    for (int i = 1; i <= grid.N; ++i) {
      if (cells[i][j] != kUnknown) remaining[j].ColSum -= cells[i][j];
    }
  }
}

bool anyRemainingNegative(const Grid& grid) {
  const SumPair* const remaining = grid.Remaining();
  for (int i = 1; i <= grid.N; ++i) {
    if (remaining[i].RowSum < 0) return true;
  }
  for (int j = 1; j <= grid.M; ++j) {
    if (remaining[j].ColSum < 0) return true;
  }
  return false;
}

void buildNetwork(const Grid& grid, Network& network) {
  const int N = grid.N;
  const int M = grid.M;
  const CellMatrix<const Amount> cells = grid.Cells();
  const SumPair* const remaining = grid.Remaining();
  network.prepare(N + M + 2);
  network.Source = N + M + 1;
  network.Sink = N + M + 2;
  const NodeMatrix<Amount> capacity = network.Capacity();
  for (int i = 1; i <= N; ++i) capacity[network.Source][i] = remaining[i].RowSum;
  for (int j = 1; j <= M; ++j) capacity[N + j][network.Sink] = remaining[j].ColSum;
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
      if (cells[i][j] == kUnknown) cells[i][j] = flow[i][N + j] - flow[N + j][i];
    }
  }
}

bool everySumMet(const Grid& grid) {
  const CellMatrix<const Amount> cells = grid.Cells();
  const SumPair* const sums = grid.Sums();
  for (int i = 1; i <= grid.N; ++i) {
    Amount sum = 0;
    for (int j = 1; j <= grid.M; ++j) sum += cells[i][j];
    if (sum != sums[i].RowSum) return false;
  }
  for (int j = 1; j <= grid.M; ++j) {
    Amount sum = 0;
    for (int i = 1; i <= grid.N; ++i) sum += cells[i][j];
    if (sum != sums[j].ColSum) return false;
  }
  return true;
}

}  // namespace gridfill
