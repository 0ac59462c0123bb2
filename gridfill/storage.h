// The fixed storage of one run: the matrix and its network.
//
// A run touches only the entries its sizes need (see CellMatrix and
// NodeMatrix): a 2 by 2 matrix a few pages, the largest network about a
// megabyte. Mapping a megabyte in 4 KiB pages costs hundreds of page faults,
// several times the flow computation itself on a virtual machine, so a
// large run asks for one 2 MiB large page instead; a small run does not, as
// zeroing a large page costs more than its few page faults.
#pragma once

#include <cstddef>

#include "completion.h"
#include "max_flow.h"

namespace gridfill {

inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// Runs that touch more of the storage than this ask for a large page. One
// large page costs about as much as 16 to 20 page faults of 4 KiB; twice
// that leaves room for the large page's slower moments.
inline constexpr std::size_t kLargePageWorthFrom = std::size_t{128} << 10;

// The bytes of storage a run of N rows and M columns touches, near enough.
std::size_t bytesTouched(int N, int M);

struct alignas(kLargePageSize) Storage {
  Grid grid;
  Network network;

  // Once N and M are read and in range: asks for a large page when the run
  // is large enough to gain from one, clears what the last run used, and
  // shapes the grid for N rows and M columns.
  void prepareRun(int N, int M);

 private:
  // Whether any storage has been prepared for a run in this process. Until
  // then every storage is all zero, as at program start, and clearing it
  // would only read untouched pages in. Kept outside the block, which a
  // fresh run must first write, not read (see prepareRun).
  static bool anyRunPrepared;
};

static_assert(sizeof(Storage) == kLargePageSize, "the storage must fit one large page");

}  // namespace gridfill
