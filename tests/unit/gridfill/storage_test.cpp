#include "storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "completion.h"
#include "max_flow.h"

namespace {

using gridfill::Amount;
using gridfill::Grid;
using gridfill::Network;
using gridfill::Storage;

template <class Object>
std::vector<unsigned char> bytesOf(const Object& object) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&object);
  return {bytes, bytes + sizeof object};
}

// Fixed storage whose every byte starts at zero lies in zero-filled memory;
// one member with another starting value would put all of it into the
// executable, to be read from there at start-up. Found after the fact: a
// row length starting at 1 did that.
TEST(Storage, StartsAsZeroBytes) {
  const auto allZero = [](const auto& object) {
    const std::vector<unsigned char> bytes = bytesOf(object);
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
  };
  EXPECT_TRUE(allZero(*std::make_unique<Grid>()));
  EXPECT_TRUE(allZero(*std::make_unique<Network>()));
  EXPECT_TRUE(allZero(*std::make_unique<Storage>()));
}

// Every cell unknown, every row summing to M and every column to N: the
// flow crosses every cell, so the run writes all over its tables.
void completeFullMatrix(Grid& grid, Network& network) {
  for (int i = 1; i <= grid.N; ++i) grid.Sums()[i].RowSum = grid.M;
  for (int j = 1; j <= grid.M; ++j) grid.Sums()[j].ColSum = grid.N;
  for (int i = 1; i <= grid.N; ++i) {
    for (int j = 1; j <= grid.M; ++j) grid.Cells()[i][j] = gridfill::kUnknown;
  }
  ASSERT_EQ(gridfill::completeMatrix(grid, network), gridfill::Answer::matrix);
}

// Runs repeat on one storage when a program's whole run is repeated in one
// process: each starts on tables as new, whatever the sizes before it, both
// the grid's and, once built, the network's.
TEST(Storage, ARunFindsNoTraceOfTheLastOne) {
  auto storage = std::make_unique<Storage>();
  struct Sizes {
    int N;
    int M;
  };
  for (const Sizes sizes :
       {Sizes{200, 53}, Sizes{2, 2}, Sizes{53, 200}, Sizes{0, 0}, Sizes{126, 127}, Sizes{1, 7}}) {
    const auto [grid, network] = storage->prepareRun(sizes.N, sizes.M);
    auto fresh = std::make_unique<Grid>();
    fresh->setSize(sizes.N, sizes.M);
    EXPECT_TRUE(bytesOf(grid) == bytesOf(*fresh)) << sizes.N << " x " << sizes.M;
    auto freshNetwork = std::make_unique<Network>();
    freshNetwork->prepare(sizes.N + sizes.M + 2);
    auto built = std::make_unique<Network>(network);
    built->prepare(sizes.N + sizes.M + 2);
    EXPECT_TRUE(bytesOf(*built) == bytesOf(*freshNetwork)) << sizes.N << " x " << sizes.M;
    completeFullMatrix(grid, network);
  }
}

// A small run's tables and headers share one page at the start of the
// storage; a large run's lie in one 2 MiB-aligned window, which its large
// page covers, past the small runs' place.
TEST(Storage, ARunTouchesOnePageOrOneLargePage) {
  auto storage = std::make_unique<Storage>();
  struct Case {
    int N;
    int M;
    std::uintptr_t span;
  };
  const auto start = reinterpret_cast<std::uintptr_t>(storage.get());
  std::uintptr_t smallRunsEnd = start;
  for (const Case run :
       {Case{2, 2, gridfill::kPageSize}, Case{4, 4, gridfill::kPageSize},
        Case{200, 53, gridfill::kLargePageSize}, Case{126, 127, gridfill::kLargePageSize}}) {
    const auto [grid, network] = storage->prepareRun(run.N, run.M);
    completeFullMatrix(grid, network);
    const auto first = reinterpret_cast<std::uintptr_t>(&grid.Cells()[0][0]);
    const auto last = reinterpret_cast<std::uintptr_t>(&network.Capacity().at(0)) +
                      gridfill::NetworkLayout::of(network.NodeCount).end - 1;
    EXPECT_LT(first, reinterpret_cast<std::uintptr_t>(&grid.N));
    EXPECT_EQ(first / run.span, last / run.span) << run.N << " x " << run.M;
    if (run.span == gridfill::kPageSize) {
      EXPECT_LT(last - start, Storage::kPlaceSpan) << run.N << " x " << run.M;
      smallRunsEnd = std::max(smallRunsEnd, last);
    } else {
      EXPECT_GT(first, smallRunsEnd) << run.N << " x " << run.M;
    }
  }
}

}  // namespace
