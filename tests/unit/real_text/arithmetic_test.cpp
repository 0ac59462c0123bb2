// Which conditions end a run and which pass silently; stores to a double at
// the edge of its range; integer division.
#include "arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quiet_reports.h"
#include "real_text.h"
#include "report.h"

namespace {

// Hides a value from the optimiser, so that an operation on it happens at run
// time and raises its flags there.
template <class T>
T opaque(T value) {
  asm volatile("" : "+m"(value));
  return value;
}

using text::Extended;

class Arithmetic : public ::testing::Test {
 protected:
  void SetUp() override {
    text::setProgramTraits(text::kExceptionToStdErr);
    text::resetArithmetic();
  }
  void TearDown() override { text::resetArithmetic(); }

  QuietReports quiet_;

  // True when checkArithmetic() ends the run (its report goes to stderr).
  static bool endsRun(Extended value) {
    try {
      text::checkArithmetic(value);
      return false;
    } catch (const text::RunEnded& ended) {
      EXPECT_EQ(ended.exitCode, 1);
      return true;
    }
  }

  static bool storeEndsRun(Extended value, double* stored) {
    try {
      *stored = text::storeDouble(value);
      return false;
    } catch (const text::RunEnded&) {
      return true;
    }
  }
};

TEST_F(Arithmetic, UnderflowDenormalsAndInexactPassSilently) {
  const Extended tiny = opaque<Extended>(text::parseReal("1e-4000").value);
  const Extended third = opaque<Extended>(1);
  const Extended underflow = tiny * tiny;
  EXPECT_FALSE(endsRun(underflow));
  const Extended denormal = std::numeric_limits<Extended>::denorm_min() * 3;
  EXPECT_FALSE(endsRun(denormal));
  const Extended inexact = third / 3;
  EXPECT_FALSE(endsRun(inexact));
}

TEST_F(Arithmetic, EachFaultEndsTheRun) {
  const Extended zero = opaque<Extended>(0);
  const Extended huge = opaque<Extended>(text::parseReal("1e4000").value);
  const Extended minusOne = opaque<Extended>(-1);
  // cppcheck-suppress invalidFunctionArg ; the invalid operation is the point
  const Extended invalid = text::sqrt(minusOne);
  EXPECT_TRUE(endsRun(invalid));
  const Extended divided = 1 / zero;
  EXPECT_TRUE(endsRun(divided));
  const Extended overflow = huge * huge;
  EXPECT_TRUE(endsRun(overflow));
  // The report resets the flags: the next step starts clean.
  EXPECT_FALSE(endsRun(1));
}

TEST_F(Arithmetic, WritingAndReadingRaiseNoFault) {
  // The writer tests NaN and infinities without signalling comparisons, and
  // reading to 0 at the exponent limits is not an overflow.
  char out[text::kRealTextCapacity];
  for (const Extended x :
       {std::numeric_limits<Extended>::quiet_NaN(), -std::numeric_limits<Extended>::quiet_NaN(),
        std::numeric_limits<Extended>::infinity(), std::numeric_limits<Extended>::max(),
        std::numeric_limits<Extended>::denorm_min(), Extended{-0.0}}) {
    for (const int d : {-1, 0, 2, 216}) (void)text::formatReal(x, 0, d, out);
  }
  for (const char* token : {"0e5120", "-1e-5120", "1e-4951", "1.1897e4932", "-1e-4960"}) {
    (void)text::parseReal(token);
  }
  EXPECT_FALSE(endsRun(0));
}

TEST_F(Arithmetic, StoreToDoubleOverflowsFromTheRoundingMidpoint) {
  // The midpoint between the largest double and 2^1024 rounds (to even) up
  // to 2^1024: an overflow. Just below it the largest double is stored.
  const Extended largest = std::numeric_limits<double>::max();
  const Extended midpoint = text::ldexp(static_cast<Extended>((1ULL << 54) - 1), 970);
  double stored = 0;
  EXPECT_FALSE(storeEndsRun(largest, &stored));
  EXPECT_EQ(stored, std::numeric_limits<double>::max());
  EXPECT_FALSE(storeEndsRun(text::nextafter(midpoint, 0.0), &stored));
  EXPECT_EQ(stored, std::numeric_limits<double>::max());
  EXPECT_TRUE(storeEndsRun(midpoint, &stored));
  EXPECT_TRUE(storeEndsRun(-midpoint, &stored));
  // Underflow and infinities are stored silently.
  EXPECT_FALSE(storeEndsRun(text::parseReal("-1e-400").value, &stored));
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(text::signbit(stored));
  EXPECT_FALSE(storeEndsRun(std::numeric_limits<Extended>::infinity(), &stored));
  EXPECT_TRUE(text::isinf(stored));
  // Rounding to the double: 2.675 goes below.
  EXPECT_FALSE(storeEndsRun(text::parseReal("2.675").value, &stored));
  char out[text::kRealTextCapacity];
  EXPECT_EQ(std::string(out, text::formatReal(stored, 0, 2, out)), "2.67");
}

TEST_F(Arithmetic, IntegerDivision) {
  EXPECT_EQ(text::divideIntegers(7, 2), 3);
  EXPECT_EQ(text::divideIntegers(-7, 2), -3);
  EXPECT_EQ(text::divideIntegers(-2147483647 - 1, -1), -2147483647 - 1);
  EXPECT_THROW((void)text::divideIntegers(7, 0), text::RunEnded);
}

}  // namespace
