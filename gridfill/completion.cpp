#include "completion.h"

#include <algorithm>
#include <cassert>

namespace gridfill {

bool sizesInRange(std::int64_t N, std::int64_t M) {
  return N >= 0 && M >= 0 && N <= kMaxRows && M <= kMaxColumns && N + M <= kMaxRowsAndColumns;
}

void CellMatrix::clearRows(int N) {
  assert(N >= 0 && static_cast<std::size_t>(N + 1) * rowLength() <= kMaxCellEntries);
  std::fill(entries_, entries_ + static_cast<std::size_t>(N + 1) * rowLength(), Amount{0});
}

void Grid::setSize(int rows, int columns) {
  assert(sizesInRange(rows, columns));
  N = rows;
  M = columns;
  Cells.shape(columns);
}

void Grid::clear() {
  const int sums = std::max(N, M) + 1;
  Cells.clearRows(N);
  Cells.shape(0);
  std::fill(Sums, Sums + sums, SumPair{});
  std::fill(Remaining, Remaining + sums, SumPair{});
  N = M = 0;
}

Answer completeMatrix(Grid& grid, Network& network) {
  assert(sizesInRange(grid.N, grid.M));
  assert(grid.Cells.columns() == grid.M);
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
  // Entries past both N and M belong to no row or column and stay as they are.
  const int sums = std::max(grid.N, grid.M);
  for (int k = 1; k <= sums; ++k) grid.Remaining[k] = grid.Sums[k];
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) {
      if (grid.Cells[i][j] != kUnknown) grid.Remaining[i].RowSum -= grid.Cells[i][j];
    }
  }
  for (int j = 1; j <= grid.M; ++j) {
    for (int i = 1; i <= grid.N; ++i) {
      if (grid.Cells[i][j] != kUnknown) grid.Remaining[j].ColSum -= grid.Cells[i][j];
    }
  }
}

bool anyRemainingNegative(const Grid& grid) {
  for (int i = 1; i <= grid.N; ++i) {
    if (grid.Remaining[i].RowSum < 0) return true;
  }
  for (int j = 1; j <= grid.M; ++j) {
    if (grid.Remaining[j].ColSum < 0) return true;
  }
  return false;
}

void buildNetwork(const Grid& grid, Network& network) {
  const int N = grid.N;
  const int M = grid.M;
  network.clear();
  network.NodeCount = N + M + 2;
  network.Source = N + M + 1;
  network.Sink = N + M + 2;
  for (int i = 1; i <= N; ++i) network.Capacity[network.Source][i] = grid.Remaining[i].RowSum;
  for (int j = 1; j <= M; ++j) network.Capacity[N + j][network.Sink] = grid.Remaining[j].ColSum;
  // Column by column: the arcs between column j and the rows are stored
  // together (see NodeMatrix).
  for (int j = 1; j <= M; ++j) {
    for (int i = 1; i <= N; ++i) {
      const Amount capacity = grid.Cells[i][j] == kUnknown ? CellCapacity : 0;
      network.Capacity[i][N + j] = capacity;
      network.Capacity[N + j][i] = capacity;
    }
  }
}

void FillCells(Grid& grid, const Network& network) {
  const int N = grid.N;
  for (int j = 1; j <= grid.M; ++j) {
    for (int i = 1; i <= N; ++i) {
      if (grid.Cells[i][j] == kUnknown) {
        grid.Cells[i][j] = network.Flow[i][N + j] - network.Flow[N + j][i];
      }
    }
  }
}

bool everySumMet(const Grid& grid) {
  for (int i = 1; i <= grid.N; ++i) {
    Amount sum = 0;
    for (int j = 1; j <= grid.M; ++j) sum += grid.Cells[i][j];
    if (sum != grid.Sums[i].RowSum) return false;
  }
  for (int j = 1; j <= grid.M; ++j) {
    Amount sum = 0;
    for (int i = 1; i <= grid.N; ++i) sum += grid.Cells[i][j];
    if (sum != grid.Sums[j].ColSum) return false;
  }
  return true;
}

}  // namespace gridfill
