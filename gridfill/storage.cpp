#include "storage.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gridfill {

void Storage::prepareRun() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only a hint: where large pages are not offered the call fails and the
  // storage is mapped page by page as usual.
  (void)madvise(this, sizeof(Storage), MADV_HUGEPAGE);
#endif
  grid.clear();
  network.clear();
}

}  // namespace gridfill
