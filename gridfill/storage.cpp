#include "storage.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gridfill {

bool Storage::anyRunPrepared = false;

std::size_t bytesTouched(int N, int M) {
  const auto cells = static_cast<std::size_t>(N + 1) * static_cast<std::size_t>(M + 1);
  const int lastNode = N + M + 2;
  return sizeof(Amount) * (cells + 2 * NodeMatrix::entriesUpTo(lastNode));
}

void Storage::prepareRun(int N, int M) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytesTouched(N, M) >= kLargePageWorthFrom) {
    // Only a hint: where large pages are not offered the call fails and the
    // storage is mapped page by page as usual. The block is then mapped for
    // writing at once, before anything reads it: a first read would map a
    // shared zero page that the first write splits into 4 KiB pages.
    (void)madvise(this, sizeof(Storage), MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    (void)madvise(this, sizeof(Storage), MADV_POPULATE_WRITE);
#endif
  }
#endif
  if (anyRunPrepared) {
    grid.clear();
    network.clear();
  } else {
    // All zero already. The network's first fields are written now, before
    // buildNetwork reads them: reading an untouched page and then writing it
    // costs two page faults instead of one.
    network.NodeCount = 0;
  }
  anyRunPrepared = true;
  grid.setSize(N, M);
}

}  // namespace gridfill
