/*
 * Checks forEachPrimeFactor on fixed edge values and then, for 2 to 19999, by properties that need
 * no stored answers.
 */
#include "factorize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using Factors = std::vector<std::int32_t>;

// The factors the division loop gives, collected.
Factors primeFactors(std::int32_t n) {
  Factors factors;
  primesplit::forEachPrimeFactor(n, [&](std::int32_t factor) { factors.push_back(factor); });
  return factors;
}

// 1 has no factors, while 0 and negative numbers come back whole as their only entry.
TEST(PrimeFactors, EdgeValues) {
  EXPECT_EQ(primeFactors(1), Factors{});
  EXPECT_EQ(primeFactors(0), Factors{0});
  EXPECT_EQ(primeFactors(-12), Factors{-12});
  EXPECT_EQ(primeFactors(INT_MIN), Factors{INT_MIN});
  EXPECT_EQ(primeFactors(INT_MAX), Factors{INT_MAX});
  EXPECT_EQ(primeFactors(46337 * 46337), (Factors{46337, 46337}));  // the largest prime square
  // This is 46340^2, the largest square in 32 bits, with 46340 = 2·2·5·7·331.
  EXPECT_EQ(primeFactors(2147395600), (Factors{2, 2, 2, 2, 5, 5, 7, 7, 331, 331}));
}

// Prime factors in ascending order with the right product leave just one possible list, so these
// checks together fix the result.
TEST(PrimeFactors, ProductOfFactorsIsTheNumberAndEachIsPrime) {
  auto isPrime = [](std::int64_t v) {
    if (v < 2) return false;
    for (std::int64_t d = 2; d * d <= v; ++d)
      if (v % d == 0) return false;
    return true;
  };
  for (std::int32_t n = 2; n < 20000; ++n) {
    std::int64_t product = 1;
    std::int32_t previous = 0;
    for (const std::int32_t factor : primeFactors(n)) {
      EXPECT_TRUE(isPrime(factor)) << n;
      EXPECT_LE(previous, factor) << n;
      previous = factor;
      product *= factor;
    }
    EXPECT_EQ(product, n);
  }
}

}  // namespace
