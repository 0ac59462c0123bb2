// The portable 128-bit integer against the compiler's own, where there is one:
// a 32-bit build computes with the portable type what a 64-bit build computes
// with __int128, so the two must agree bit for bit on every operation the
// programs use, and the x87 backend's integer rounding of it must agree with
// the compiler's conversion.
#include "wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "extended.h"

namespace {

using text::PortableUnsignedWide;
using text::PortableWide;

TEST(PortableWide, SmallValuesAndOrder) {
  const PortableWide minusOne = -1;
  EXPECT_EQ(minusOne.high(), ~std::uint64_t{0});
  EXPECT_EQ(minusOne.low(), ~std::uint64_t{0});
  EXPECT_LT(minusOne, PortableWide{0});
  EXPECT_GT(PortableUnsignedWide{minusOne}, PortableUnsignedWide{0});
  const PortableWide big = PortableWide{1} << 100;
  EXPECT_EQ(big.high(), std::uint64_t{1} << 36);
  EXPECT_EQ((big * -3 + big * 3), PortableWide{0});
  EXPECT_EQ((-big) >> 100, minusOne);
  EXPECT_EQ(static_cast<std::int64_t>(PortableWide{INT64_MIN} * 2 >> 1), INT64_MIN);
}

#if defined(__SIZEOF_INT128__)

__extension__ typedef __int128 Native;
__extension__ typedef unsigned __int128 NativeUnsigned;

NativeUnsigned nativeOf(PortableWide v) {
  return (static_cast<NativeUnsigned>(v.high()) << 64) | v.low();
}
NativeUnsigned nativeOf(PortableUnsignedWide v) {
  return (static_cast<NativeUnsigned>(v.high()) << 64) | v.low();
}
PortableWide portableOf(Native v) {
  const auto u = static_cast<NativeUnsigned>(v);
  return PortableWide::ofHalves(static_cast<std::uint64_t>(u >> 64), static_cast<std::uint64_t>(u));
}

// Edge values, their neighbours, and seeded random values of every size.
std::vector<Native> operands() {
  const Native one = 1;
  std::vector<Native> values = {0,
                                1,
                                -1,
                                2,
                                INT32_MIN,
                                INT32_MAX,
                                INT64_MIN,
                                INT64_MAX,
                                static_cast<Native>(UINT64_MAX),
                                one << 64,
                                (one << 64) + 1,
                                -(one << 64),
                                (one << 96) - 1,
                                static_cast<Native>((static_cast<NativeUnsigned>(1) << 127) - 1),
                                static_cast<Native>(static_cast<NativeUnsigned>(1) << 127)};
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 400; ++i) {
    const auto high = static_cast<std::int64_t>(random());
    const std::uint64_t low = random();
    const int places = static_cast<int>(random() % 128);
    values.push_back(static_cast<Native>((static_cast<NativeUnsigned>(high) << 64) | low) >>
                     places);
  }
  return values;
}

TEST(PortableWide, AgreesWithTheCompilersInteger) {
  const std::vector<Native> values = operands();
  long compared = 0;
  for (const Native a : values) {
    const PortableWide pa = portableOf(a);
    const auto ua = static_cast<NativeUnsigned>(a);
    const PortableUnsignedWide pua{pa};
    ASSERT_EQ(nativeOf(-pa), static_cast<NativeUnsigned>(-ua));
    ASSERT_EQ(nativeOf(~pa), static_cast<NativeUnsigned>(~ua));
    ASSERT_EQ(static_cast<std::int64_t>(pa), static_cast<std::int64_t>(a));
    ASSERT_EQ(static_cast<std::uint16_t>(pa), static_cast<std::uint16_t>(a));
    ASSERT_EQ(nativeOf(PortableWide{static_cast<std::int64_t>(a)}),
              static_cast<NativeUnsigned>(static_cast<Native>(static_cast<std::int64_t>(a))));
    ASSERT_EQ(nativeOf(PortableUnsignedWide{static_cast<std::uint64_t>(a)}),
              static_cast<NativeUnsigned>(static_cast<std::uint64_t>(a)));
    for (int places = 0; places < 128; ++places) {
      ASSERT_EQ(nativeOf(pa << places), ua << places) << places;
      ASSERT_EQ(nativeOf(pa >> places), static_cast<NativeUnsigned>(a >> places)) << places;
      ASSERT_EQ(nativeOf(pua >> places), ua >> places) << places;
    }
    for (const Native b : values) {
      const PortableWide pb = portableOf(b);
      const auto ub = static_cast<NativeUnsigned>(b);
      const PortableUnsignedWide pub{pb};
      // Wrapping arithmetic in the unsigned type: the signed type's would
      // overflow, which is undefined for __int128.
      ASSERT_EQ(nativeOf(pa + pb), ua + ub);
      ASSERT_EQ(nativeOf(pa - pb), ua - ub);
      ASSERT_EQ(nativeOf(pa * pb), ua * ub);
      ASSERT_EQ(nativeOf(pua * pub), ua * ub);
      ASSERT_EQ(nativeOf(pa | pb), ua | ub);
      ASSERT_EQ(nativeOf(pa & pb), ua & ub);
      ASSERT_EQ(nativeOf(pa ^ pb), ua ^ ub);
      ASSERT_EQ(pa == pb, a == b);
      ASSERT_EQ(pa < pb, a < b);
      ASSERT_EQ(pa > pb, a > b);
      ASSERT_EQ(pua < pub, ua < ub);
      ASSERT_EQ(pua >= pub, ua >= ub);
      // The mixed forms the programs write: a 64-bit integer on either side.
      const auto b64 = static_cast<std::int64_t>(b);
      ASSERT_EQ(nativeOf(pa * b64), ua * static_cast<NativeUnsigned>(static_cast<Native>(b64)));
      ASSERT_EQ(nativeOf(b64 * pa), ua * static_cast<NativeUnsigned>(static_cast<Native>(b64)));
      ASSERT_EQ(pa < b64, a < b64);
      ++compared;
    }
  }
  EXPECT_EQ(compared, static_cast<long>(values.size() * values.size()));
}

#if !defined(CN_SOFTWARE_EXTENDED)
// The x87 backend converts a portable integer by its own rounding; the
// compiler's conversion of __int128 is the reference.
TEST(PortableWide, X87ConversionRoundsAsTheCompilers) {
  std::vector<Native> values = operands();
  // Halfway cases and their neighbours, with odd and even significands.
  const Native one = 1;
  for (const int top : {64, 65, 100, 126}) {
    for (const Native significand : {(one << 63) + 1, (one << 63) + 2, (one << 64) - 1}) {
      const int below = top - 63;
      const Native half = one << (below - 1);
      for (const Native nudge : {-1, 0, 1}) {
        const Native v = (significand << below) + half + nudge;
        values.push_back(v);
        values.push_back(-v);
      }
    }
  }
  for (const Native v : values) {
    ASSERT_EQ(text::bitsOf(text::extendedFromPortableWide(portableOf(v))),
              text::bitsOf(text::extendedFromWide(v)))
        << static_cast<double>(v);
  }
}
#endif

#endif

}  // namespace
