#include "storage.h"

#include <cstdint>

#include "host.h"

namespace gridfill {

namespace {

constexpr std::size_t kLargePageWords = kLargePageSize / sizeof(Amount);

// Room for a small run from the first word, and for a whole 2 MiB-aligned
// large page wherever the linker puts the array. Words no run reaches cost
// nothing. No alignment of its own: aligning it would align all of the
// program's zero-filled data, moving its small variables into pages and
// 2 MiB stretches of address space of their own, which every run would pay
// for.
Amount words[2 * kLargePageWords];

// The words the last run's tables took, [lastRunFrom, lastRunTo). A new
// process has run nothing, and its storage is all zero.
std::size_t lastRunFrom = 0;
std::size_t lastRunTo = 0;

// The first word of the storage on a large-page boundary.
std::size_t largePageStart() {
  const auto address = reinterpret_cast<std::uintptr_t>(words);
  const std::uintptr_t boundary = (address + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
  return (boundary - address) / sizeof(Amount);
}

// Asks for one large page at `start`, mapped for writing at once. Only a
// hint: where large pages are not offered the calls fail and the storage is
// mapped page by page as usual. Mapped before anything reads it: a first
// read would map the shared zero page, which the first write then splits
// into 4 KiB pages.
void mapLargePage(Amount* start) {
  text::host::adviseLargePage(start, kLargePageSize);
}

}  // namespace

Run prepareRun(int N, int M) {
  const RunLayout at = RunLayout::of(N, M);
  std::fill(words + lastRunFrom, words + lastRunTo, 0);
  const bool large = at.end * sizeof(Amount) >= kLargePageWorthFrom;
  lastRunFrom = large ? largePageStart() : 0;
  lastRunTo = lastRunFrom + at.end;
  assert(lastRunTo <= std::size(words));
  Amount* const start = words + lastRunFrom;
  if (large) mapLargePage(start);
  return {Grid(N, M, start + at.cells, {start + at.rowSums, start + at.colSums},
               {start + at.remainingRowSums, start + at.remainingColSums}),
          Network(start + at.network, N + M + 2)};
}

std::span<const Amount> storageWords() {
  return words;
}

}  // namespace gridfill
