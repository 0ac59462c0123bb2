#include "storage.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gridfill {

bool Storage::anyRunPrepared = false;

std::size_t bytesTouched(int N, int M) {
  return GridLayout::of(N, M).used() + NetworkLayout::of(N + M + 2).end;
}

unsigned char* Storage::window() {
  const auto start = reinterpret_cast<std::uintptr_t>(arena_ + kPlaceSpan);
  const std::uintptr_t aligned = (start + kLargePageSize - 1) & ~(kLargePageSize - 1);
  return arena_ + kPlaceSpan + (aligned - start);
}

Storage::Run Storage::prepareRun(int N, int M) {
  const bool large = bytesTouched(N, M) >= kLargePageWorthFrom;
  unsigned char* const place = large ? window() : arena_;
  // One of two places, by the run's size: the grid and the network in each
  // live as long as the arena, which starts all zero, as a new grid and
  // network do. Each place's own headers say what its last run used, so a
  // run clears that, whichever place the runs between used.
  Grid& grid = *std::launder(reinterpret_cast<Grid*>(place + kGridStart));
  Network& network = *std::launder(reinterpret_cast<Network*>(place + kNetworkStart));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (large) {
    // Only a hint: where large pages are not offered the call fails and the
    // storage is mapped page by page as usual. The block is then mapped for
    // writing at once, before anything reads it: a first read would map a
    // shared zero page that the first write splits into 4 KiB pages.
    (void)madvise(place, kLargePageSize, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    (void)madvise(place, kLargePageSize, MADV_POPULATE_WRITE);
#endif
  }
#endif
  // Written first, not read: N and M share the first page the run touches
  // with the network's header, which buildNetwork reads.
  if (anyRunPrepared) grid.clear();
  anyRunPrepared = true;
  grid.setSize(N, M);
  return {grid, network};
}

}  // namespace gridfill
