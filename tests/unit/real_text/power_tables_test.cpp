// The power tables hold 10^k correctly rounded, recomputed here exactly.
#include "power_tables.h"

#include <gtest/gtest.h>

#include <limits>

#include "exact_extended.h"

namespace {

// Hides a value from the optimiser, so that an operation on it happens at run
// time and raises its flags there.
template <class T>
T opaque(T value) {
  asm volatile("" : "+m"(value));
  return value;
}

TEST(PowerTables, EveryEntryIsTheCorrectlyRoundedPower) {
  for (long i = 0; i < 32; ++i) {
    EXPECT_TRUE(exact::same(exact::powerOfTen(i), text::kPowersT1[i]))
        << "T1[" << i << "] = " << exact::describe(text::kPowersT1[i]);
  }
  for (long j = 1; j < 16; ++j) {
    EXPECT_TRUE(exact::same(exact::powerOfTen(32 * j), text::kPowersT2[j]))
        << "T2[" << j << "] = " << exact::describe(text::kPowersT2[j]);
  }
  for (long m = 1; m < 10; ++m) {
    EXPECT_TRUE(exact::same(exact::powerOfTen(512 * m), text::kPowersT3[m]))
        << "T3[" << m << "] = " << exact::describe(text::kPowersT3[m]);
  }
}

TEST(PowerTables, ExactModelRoundsAsTheHardwareDoes) {
  // The model the oracles rest on, against a few operations whose rounded
  // result is known: 1/10, 2/3, the overflow edge and the subnormal range.
  using exact::Binary;
  const Binary one = exact::fromInteger(1);
  EXPECT_TRUE(exact::same(exact::divide(one, exact::fromInteger(10)), text::Extended{1.0} / 10));
  EXPECT_TRUE(exact::same(exact::divide(exact::fromInteger(2), exact::fromInteger(3)),
                          text::Extended{2.0} / 3));
  // 2^64 + 1 is a tie between 2^64 and 2^64 + 2 and goes to the even 2^64;
  // 2^64 + 3 goes up to 2^64 + 4.
  const text::Extended twoTo64 = opaque<text::Extended>(18446744073709551616.0);
  const mpz_class exactTwoTo64 = mpz_class(1) << 64;
  EXPECT_TRUE(exact::same(exact::add(exact::fromExtended(twoTo64), one), twoTo64 + 1));
  EXPECT_TRUE(exact::same(exact::roundToExtended(false, exactTwoTo64 + 1, 0), twoTo64));
  EXPECT_TRUE(exact::same(exact::roundToExtended(false, exactTwoTo64 + 3, 0), twoTo64 + 4));
  const Binary largest = exact::fromExtended(std::numeric_limits<text::Extended>::max());
  EXPECT_TRUE(exact::multiply(largest, exact::fromInteger(2)).infinite);
  EXPECT_TRUE(exact::same(largest, std::numeric_limits<text::Extended>::max()));
  const text::Extended tiny = std::numeric_limits<text::Extended>::denorm_min();
  EXPECT_TRUE(exact::same(exact::fromExtended(tiny), tiny));
  EXPECT_EQ(exact::toExtended(exact::fromExtended(tiny * 12345)), tiny * 12345);
  // Half the smallest subnormal is a tie and goes to even (0); a little
  // more rounds up.
  EXPECT_EQ(exact::divide(exact::fromExtended(tiny), exact::fromInteger(2)).significand, 0);
  EXPECT_TRUE(exact::same(exact::divide(exact::fromExtended(tiny * 3), exact::fromInteger(2)),
                          tiny * 3 / 2));
}

}  // namespace
