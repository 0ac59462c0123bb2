// The fixed storage of one run: the matrix's tables and its network's, one
// after another in one static array of 64-bit words.
//
// Each table is as long as the run's sizes need and they follow one another
// from the run's start, so a run touches the pages its sizes need and no
// more: a 2 by 2 matrix about 2 KB, the largest about 1.2 MiB. A small run
// starts at the storage's first word. A large run starts at the first 2 MiB
// boundary within the storage instead, so that all its tables lie in one
// large page, which is mapped in one go (see prepareRun).
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>

#include "completion.h"
#include "max_flow.h"

namespace gridfill {

inline constexpr std::size_t kPageSize = std::size_t{4} << 10;
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// Runs whose tables take this many bytes or more ask for a large page. This
// is about twice the number of 4 KiB page faults that cost as much as one
// large page (docs/performance.md gives the measure), which leaves room for
// the large page's slower moments.
inline constexpr std::size_t kLargePageWorthFrom = std::size_t{128} << 10;

// Where the tables of a run of N rows and M columns lie, in words from the
// run's start, one right after another in this order. A run uses `end`
// words from its start and no more.
struct RunLayout {
  std::size_t cells;             // (N + 1)(M + 1), row after row
  std::size_t rowSums;           // N + 1
  std::size_t colSums;           // M + 1
  std::size_t remainingRowSums;  // N + 1
  std::size_t remainingColSums;  // M + 1
  std::size_t network;           // Network::wordsFor(N + M + 2)
  std::size_t end;

  static constexpr RunLayout of(int N, int M) {
    assert(sizesInRange(N, M));
    const auto rows = static_cast<std::size_t>(N) + 1;
    const auto columns = static_cast<std::size_t>(M) + 1;
    RunLayout at{};
    at.cells = 0;
    at.rowSums = at.cells + rows * columns;
    at.colSums = at.rowSums + rows;
    at.remainingRowSums = at.colSums + columns;
    at.remainingColSums = at.remainingRowSums + rows;
    at.network = at.remainingColSums + columns;
    at.end = at.network + Network::wordsFor(N + M + 2);
    return at;
  }
};

// The words of the largest run that sizes in range allow: they fit one large
// page.
inline constexpr std::size_t kStorageWords = [] {
  std::size_t most = 0;
  for (int N = 0; N <= kMaxRows; ++N) {
    for (int M = 0; M <= kMaxColumns && N + M <= kMaxRowsAndColumns; ++M) {
      most = std::max(most, RunLayout::of(N, M).end);
    }
  }
  return most;
}();
static_assert(kStorageWords * sizeof(Amount) <= kLargePageSize);

// The grid and the network of one run, over the storage.
struct Run {
  Grid grid;
  Network network;
};

// Once N and M are read and in range: clears the words the last run in
// this process used, so that every table of the new run reads zero, as in
// a new process; asks for a large page when the run is large enough to gain
// from one; and lays the tables out for N rows and M columns.
Run prepareRun(int N, int M);

// Every word of the storage, for checks of what runs leave in it.
std::span<const Amount> storageWords();

}  // namespace gridfill
