// The x87 unit as a run finds it. A C run-time may start a program with the
// precision control at 53 bits (Microsoft's does, and MinGW's can); every
// run resets the unit, so its extended reals keep all 64 significand bits
// whatever was left there.
#include <gtest/gtest.h>

#include <cstdint>

#include "arithmetic.h"
#include "extended.h"

namespace {

// x87 control words: all faults masked, rounding to nearest; precision
// control 53 bits (0x027F) or 64 bits (0x037F).
constexpr std::uint16_t kDoublePrecision = 0x027F;

void setControlWord(std::uint16_t control) {
  asm volatile("fldcw %0" : : "m"(control));
}

text::ExtendedBits thirdOfOne() {
  volatile double one = 1;
  volatile double three = 3;
  const text::Extended third = text::Extended(one) / text::Extended(three);
  return bitsOf(third);
}

// 1/3 = 0.0101...b: 0xAAAA...AAAB with 64 bits, rounded up at the last one;
// with 53 bits the significand ends after 0xAAAAAAAAAAAAA and rounds to 0x...AB.
constexpr text::ExtendedBits kThird64{0xAAAAAAAAAAAAAAABULL, 0x3FFD};
constexpr text::ExtendedBits kThird53{0xAAAAAAAAAAAAA800ULL, 0x3FFD};

TEST(X87Start, ResetGivesTheFullSignificandAfterARuntimeLeftDoublePrecision) {
  setControlWord(kDoublePrecision);
  EXPECT_EQ(thirdOfOne(), kThird53);  // the set-up bites
  text::resetArithmetic();
  EXPECT_EQ(thirdOfOne(), kThird64);
}

}  // namespace
