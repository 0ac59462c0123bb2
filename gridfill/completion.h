// Matrix completion: the unknown cells of an integer matrix are filled so
// that every row and every column reaches its given sum.
//
// The known cells are taken off the sums; the remaining sums become a flow
// network (source -> row -> column -> sink, with an arc each way between the
// row and the column of every unknown cell) and each unknown cell gets the
// net flow between its row and its column.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "max_flow.h"

namespace gridfill {

inline constexpr int kMaxRows = 200;
inline constexpr int kMaxColumns = 200;
// Rows, columns, source and sink must fit the network's node numbers.
inline constexpr int kMaxRowsAndColumns = kMaxNodes - 2;

// The value that marks an unknown cell.
inline constexpr Amount kUnknown = -1;

// The capacity of each of the two arcs of an unknown cell: more than any flow
// can reach (all flow leaves the source, through at most 200 remaining row
// sums of less than 201 * 2^31 each), so these arcs never limit a path.
inline constexpr Amount CellCapacity = Amount{1} << 62;

// True when N rows and M columns fit the storage and the network.
constexpr bool sizesInRange(std::int64_t N, std::int64_t M) {
  return N >= 0 && M >= 0 && N <= kMaxRows && M <= kMaxColumns && N + M <= kMaxRowsAndColumns;
}

// A view of the cells of a matrix of N rows and M columns, read and written
// as Cells[i][j] for i in 0..N and j in 0..M. The rows lie one after
// another, M + 1 entries each.
template <class Entry>
class CellMatrix {
 public:
  CellMatrix(Entry* entries, int rows, int columns)
      : entries_(entries), rows_(rows), columns_(columns) {}

  Entry* operator[](int i) const {
    assert(i >= 0 && i <= rows_);
    return entries_ + static_cast<std::size_t>(i) * (static_cast<std::size_t>(columns_) + 1);
  }

 private:
  Entry* entries_;
  int rows_;
  int columns_;
};

// The sums of the rows and of the columns, entry k of each for row k and for
// column k (entries from 1; entry 0 belongs to no row or column).
template <class Entry>
struct SumTableViews {
  Entry* RowSum = nullptr;
  Entry* ColSum = nullptr;
};
using SumTables = SumTableViews<Amount>;
using ConstSumTables = SumTableViews<const Amount>;

// One matrix with its sums, indexed from 1, over tables that lie elsewhere
// (see RunLayout): copying a Grid copies where its tables are, not the
// tables. A const Grid gives read-only views of them. Cells hold 64-bit
// values because a filled cell can lie outside the 32-bit range of the
// values read.
class Grid {
 public:
  // N rows and M columns, sizes in range only: `cells` holds (N + 1)(M + 1)
  // entries, row after row, the RowSum tables N + 1 and the ColSum tables
  // M + 1, all of them zero at first.
  Grid(int rows, int columns, Amount* cells, SumTables sums, SumTables remaining)
      : N(rows), M(columns), cells_(cells), sums_(sums), remaining_(remaining) {}

  const int N;
  const int M;

  CellMatrix<Amount> Cells() { return {cells_, N, M}; }
  CellMatrix<const Amount> Cells() const { return {cells_, N, M}; }
  // The sums as given.
  SumTables Sums() { return sums_; }
  ConstSumTables Sums() const { return {sums_.RowSum, sums_.ColSum}; }
  // The given sums less the known cells of each row and column.
  SumTables remaining() { return remaining_; }
  ConstSumTables remaining() const { return {remaining_.RowSum, remaining_.ColSum}; }

 private:
  Amount* cells_;
  SumTables sums_;
  SumTables remaining_;
};

enum class Answer {
  failureMarker,  // no completion over the network: the answer is -1
  matrix,         // every unknown cell is filled and every sum is met
};

// The whole computation after reading: remaining sums, their check, the
// network, MaxFlow, FillCells and the final check of every sum. Fills the
// grid's cells when the answer is a matrix. `network` is working storage,
// new, of N + M + 2 nodes.
Answer completeMatrix(Grid& grid, Network& network);

// The steps of completeMatrix.
void subtractKnownCells(Grid& grid);
bool anyRemainingNegative(const Grid& grid);
// Rows are nodes 1..N, columns N+1..N+M, Source N+M+1, Sink N+M+2.
void buildNetwork(const Grid& grid, Network& network);
// Each unknown cell (i, j) becomes Flow[i][N+j] - Flow[N+j][i]: the flow can
// cross a cell in either direction, so the value may be negative.
void FillCells(Grid& grid, const Network& network);
bool everySumMet(const Grid& grid);

}  // namespace gridfill
