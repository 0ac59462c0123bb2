// The fixed storage of one run: the matrix and its network.
//
// Both live in one block aligned to, and no larger than, one 2 MiB large
// page. The largest network touches about a megabyte of its matrices, and
// mapping that in 4 KiB pages costs hundreds of page faults, several times
// the flow computation itself on a virtual machine. One large page costs
// one fault.
#pragma once

#include <cstddef>

#include "completion.h"
#include "max_flow.h"

namespace gridfill {

inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

struct alignas(kLargePageSize) Storage {
  Grid grid;
  Network network;

  // Asks the host to back the block with a large page (where it can) and
  // clears the matrix and the network, as at program start.
  void prepareRun();
};

static_assert(sizeof(Storage) == kLargePageSize, "the storage must fit one large page");

}  // namespace gridfill
