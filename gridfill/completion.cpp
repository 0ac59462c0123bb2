#include "completion.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace gridfill {

bool sizesInRange(std::int64_t N, std::int64_t M) {
  return N >= 0 && M >= 0 && N <= kMaxRows && M <= kMaxColumns && N + M <= kMaxRowsAndColumns;
}

void Grid::clear() {
  N = M = 0;
  for (auto& row : Cells) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(Sums), std::end(Sums), SumPair{});
  std::fill(std::begin(Remaining), std::end(Remaining), SumPair{});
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
  for (int k = 1; k <= kMaxRows; ++k) grid.Remaining[k] = grid.Sums[k];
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
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= M; ++j) {
      const Amount capacity = grid.Cells[i][j] == kUnknown ? CellCapacity : 0;
      network.Capacity[i][N + j] = capacity;
      network.Capacity[N + j][i] = capacity;
    }
  }
}

void FillCells(Grid& grid, const Network& network) {
  const int N = grid.N;
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= grid.M; ++j) {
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
