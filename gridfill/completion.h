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
bool sizesInRange(std::int64_t N, std::int64_t M);

// The most cells (rows 0..N by columns 0..M) that sizes in range can need:
// with N + M at most 253, (N + 1)(M + 1) is largest at 126 by 127.
inline constexpr std::size_t kMaxCellEntries =
    std::size_t{kMaxRowsAndColumns / 2 + 1} * (kMaxRowsAndColumns - kMaxRowsAndColumns / 2 + 1);

// The cells of a matrix of N rows and M columns, read and written as
// Cells[i][j] for i in 0..N and j in 0..M. The rows lie one after another,
// M + 1 entries each, so a run touches (N + 1)(M + 1) entries and no more,
// whatever the limits allow.
class CellMatrix {
 public:
  // Lays the rows out for M columns. Entries already written are not moved.
  void shape(int columns) {
    assert(columns >= 0 && columns <= kMaxColumns);
    columns_ = columns;
  }
  int columns() const { return columns_; }

  Amount* operator[](int i) { return entries_ + rowStart(i); }
  const Amount* operator[](int i) const { return entries_ + rowStart(i); }

  // Zeroes rows 0..N of the present shape.
  void clearRows(int N);

 private:
  std::size_t rowLength() const { return static_cast<std::size_t>(columns_) + 1; }
  std::size_t rowStart(int i) const {
    assert(i >= 0 && static_cast<std::size_t>(i + 1) * rowLength() <= kMaxCellEntries);
    return static_cast<std::size_t>(i) * rowLength();
  }

  // Zero at start, as every member of the storage, so that the storage
  // takes no room in the executable and no page of it is read from there.
  int columns_ = 0;
  Amount entries_[kMaxCellEntries] = {};
};

struct SumPair {
  Amount RowSum = 0;
  Amount ColSum = 0;
};

// One matrix with its sums, indexed from 1. Cells hold 64-bit values because
// a filled cell can lie outside the 32-bit range of the values read.
struct Grid {
  // Set through setSize, which shapes Cells to match.
  int N = 0;
  int M = 0;
  // Entry k: the given sum of row k and of column k.
  SumPair Sums[kMaxRows + 1] = {};
  // Entry k: the given sum less the known cells of row k and of column k.
  SumPair Remaining[kMaxRows + 1] = {};
  CellMatrix Cells;

  // Sizes in range only.
  void setSize(int rows, int columns);
  // Back to a 0 by 0 matrix with every entry zero. Only the entries of the
  // last size are cleared, as nothing outside them was ever written.
  void clear();
};

enum class Answer {
  failureMarker,  // no completion over the network: the answer is -1
  matrix,         // every unknown cell is filled and every sum is met
};

// The whole computation after reading: remaining sums, their check, the
// network, MaxFlow, FillCells and the final check of every sum. Fills the
// grid's cells when the answer is a matrix. `network` is working storage.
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
