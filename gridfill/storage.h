// The fixed storage of one run: the matrix and its network.
//
// A run touches only the tables its sizes need, in one stretch of bytes:
// the grid keeps its tables at the end of its block, right before its N and
// M, the network keeps its own at the start of its block, right after its
// header, and the network lies right after the grid. A 2 by 2 matrix touches
// part of one page, the largest about 1.2 MiB.
//
// Mapping a megabyte in 4 KiB pages costs hundreds of page faults, several
// times the flow computation itself on a virtual machine, so a large run
// asks for one 2 MiB large page instead; a small run does not, as zeroing a
// large page costs more than its few page faults. A large page covers a
// 2 MiB-aligned window only. Aligning the storage itself so would set all
// of the program's zero-filled data apart in a segment of its own, at a page
// fault or two of every run; instead the storage is an arena with room for
// such a window wherever the linker puts it. A small run's grid and network
// lie at the arena's start: every 2 MiB stretch of address space a run
// touches also costs a page-table page of its own, so a small run stays in
// the stretch of the program's other data (see GRIDFILL_STORAGE_SECTION). A
// large run's lie in the window. Untouched parts of the arena cost nothing.
#pragma once

#include <cstddef>

#include "completion.h"
#include "max_flow.h"

namespace gridfill {

// The program's storage goes last among its zero-filled data, into the
// x86-64 large-data section, which GNU ld places after .bss: the program's
// small zero-filled variables then stay beside its initialised data, and a
// small run's page of storage right after them, in the stretch of address
// space the program touches anyway. Compilers that would put that section's
// zeros into the executable (clang 14, GCC for other targets) leave the
// storage in .bss.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define GRIDFILL_STORAGE_SECTION [[gnu::section(".lbss")]]
#else
#define GRIDFILL_STORAGE_SECTION
#endif

inline constexpr std::size_t kPageSize = std::size_t{4} << 10;
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// Runs that touch more of the storage than this ask for a large page. One
// large page costs about as much as 16 to 20 page faults of 4 KiB; twice
// that leaves room for the large page's slower moments.
inline constexpr std::size_t kLargePageWorthFrom = std::size_t{128} << 10;

// The bytes of storage a run of N rows and M columns touches, near enough.
std::size_t bytesTouched(int N, int M);

class Storage {
 public:
  struct Run {
    Grid& grid;
    Network& network;
  };

  // Once N and M are read and in range: asks for a large page when the run
  // is large enough to gain from one, clears what the last run used, and
  // shapes the grid for N rows and M columns. The network is prepared when
  // it is built.
  Run prepareRun(int N, int M);

  // Where the grid and the network lie in their place (the arena's start,
  // or the window), in bytes from its start. The network starts at a fixed offset into a page, so
  // that a small run's tables share one page: the grid's in the bytes before that offset, the
  // network's in the rest of the page. 512 bytes fit every matrix up to 4 by 4.
  static constexpr std::size_t kNetworkInPage = 512;
  static constexpr std::size_t kGridSpan =
      (sizeof(Grid) + alignof(Network) - 1) / alignof(Network) * alignof(Network);
  static constexpr std::size_t kNetworkStart =
      (kGridSpan - kNetworkInPage + kPageSize - 1) / kPageSize * kPageSize + kNetworkInPage;
  static constexpr std::size_t kGridStart = kNetworkStart - kGridSpan;
  static_assert(kNetworkStart + sizeof(Network) <= kLargePageSize,
                "the grid and the network must fit one large page");
  // The bytes of one place, whole pages.
  static constexpr std::size_t kPlaceSpan =
      (kNetworkStart + sizeof(Network) + kPageSize - 1) / kPageSize * kPageSize;

 private:
  // A large run's place: the first 2 MiB-aligned address past a small run's.
  unsigned char* window();

  // Whether any storage has been prepared for a run in this process. Until
  // then every storage is all zero, as at program start, and clearing it
  // would only read untouched pages in. Kept outside the arena, which a
  // fresh run must first write, not read (see prepareRun).
  static bool anyRunPrepared;

  // A small run's place, then room for a whole 2 MiB-aligned window
  // wherever the arena starts.
  alignas(kPageSize) unsigned char arena_[kPlaceSpan + 2 * kLargePageSize] = {};
};

}  // namespace gridfill
