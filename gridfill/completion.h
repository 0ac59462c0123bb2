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
#include "packed_tables.h"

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

struct SumPair {
  Amount RowSum = 0;
  Amount ColSum = 0;
};

// Where the tables of a grid of N rows and M columns lie in its block, in
// bytes from its start: they end where the block ends, Cells ((N + 1)(M + 1)
// entries) first, then Sums and Remaining (max(N, M) + 1 entries each).
// Ending there, next to N and M, they meet the network that follows the
// grid in a run's storage (see Storage), so that a small run's tables and
// headers lie in one stretch of bytes.
struct GridLayout {
  std::size_t cells;
  std::size_t sums;
  std::size_t remaining;

  // The block holds the tables of any sizes in range.
  static constexpr std::size_t kBlockBytes =
      sizeof(Amount) * kMaxCellEntries + 2 * sizeof(SumPair) * (kMaxRows + 1);

  static constexpr GridLayout of(int N, int M) {
    const auto sums = static_cast<std::size_t>(N > M ? N : M) + 1;
    const std::size_t cells = static_cast<std::size_t>(N + 1) * static_cast<std::size_t>(M + 1);
    assert(sizeof(Amount) * cells + 2 * sizeof(SumPair) * sums <= kBlockBytes);
    const std::size_t remaining = kBlockBytes - sizeof(SumPair) * sums;
    const std::size_t sumsStart = remaining - sizeof(SumPair) * sums;
    return {sumsStart - sizeof(Amount) * cells, sumsStart, remaining};
  }
  // The bytes of the block that the tables use.
  std::size_t used() const { return kBlockBytes - cells; }
};

// One matrix with its sums, indexed from 1. Cells hold 64-bit values because
// a filled cell can lie outside the 32-bit range of the values read.
struct Grid {
  // Lays the tables out for N rows and M columns, sizes in range only, on a
  // grid that is cleared (as a new one is).
  void setSize(int rows, int columns);
  // Back to a 0 by 0 matrix with every entry zero. Only the entries of the
  // last size are cleared, as nothing outside them was ever written.
  void clear();

  // The tables of the present sizes, worked out from N and M, so that the
  // grid copies as plain bytes and every byte of a new one is zero.
  CellMatrix<Amount> Cells() { return {tableAt<Amount>(block_, layout().cells), N, M}; }
  CellMatrix<const Amount> Cells() const { return {tableAt<Amount>(block_, layout().cells), N, M}; }
  // Entry k: the given sum of row k and of column k.
  SumPair* Sums() { return tableAt<SumPair>(block_, layout().sums); }
  const SumPair* Sums() const { return tableAt<SumPair>(block_, layout().sums); }
  // Entry k: the given sum less the known cells of row k and of column k.
  SumPair* Remaining() { return tableAt<SumPair>(block_, layout().remaining); }
  const SumPair* Remaining() const { return tableAt<SumPair>(block_, layout().remaining); }

 private:
  GridLayout layout() const { return GridLayout::of(N, M); }

  // Declared before N and M, so that the tables at its end lie next to them.
  alignas(alignof(Amount)) unsigned char block_[GridLayout::kBlockBytes] = {};

 public:
  // Set through setSize.
  int N = 0;
  int M = 0;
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
