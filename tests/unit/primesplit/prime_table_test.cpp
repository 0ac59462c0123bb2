// The table of primes that --each factors through finds exactly the factors
// of the division loop, in its order, and its primality test is exact.
#include "prime_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Factors = std::vector<std::int32_t>;

Factors byLoop(std::int32_t n) {
  Factors factors;
  primesplit::forEachPrimeFactor(n, [&](std::int32_t factor) { factors.push_back(factor); });
  return factors;
}

Factors byTable(std::int32_t n) {
  Factors factors;
  primesplit::forEachPrimeFactorByTable(n, [&](std::int32_t factor) { factors.push_back(factor); });
  return factors;
}

class PrimeTable : public ::testing::Test {
 protected:
  void SetUp() override { primesplit::buildPrimeTable(); }
};

TEST_F(PrimeTable, HoldsThePrimesBelowTheBound) {
  const primesplit::TablePrime* table = primesplit::primeTable();
  EXPECT_EQ(table[0].prime, 2u);
  EXPECT_EQ(table[primesplit::kTablePrimes - 1].prime, 46337u);  // the largest prime below 46341
  for (std::size_t i = 1; i < primesplit::kTablePrimes; ++i) {
    const primesplit::TablePrime& p = table[i];
    ASSERT_EQ(p.prime * p.inverse, 1u) << p.prime;
    ASSERT_EQ(p.square, p.prime * p.prime);
  }
}

TEST_F(PrimeTable, SameFactorsAsTheLoop) {
  // Edge values, the squares and products of primes near the bound, where
  // the rest left is tested for being prime, and prime powers.
  const std::int32_t edges[] = {INT_MIN,
                                -12,
                                -1,
                                0,
                                1,
                                2,
                                3,
                                4,
                                5,
                                6,
                                8,
                                9,
                                25,
                                121,
                                127 * 127,
                                131 * 131,
                                127 * 131,
                                46337 * 46337,
                                46327 * 46337,
                                2147395600,
                                2147483646,
                                INT_MAX,
                                65536,
                                1 << 30,
                                3 * 715827882,
                                2 * 1073741789};
  for (const std::int32_t n : edges) EXPECT_EQ(byTable(n), byLoop(n)) << n;
  // The largest odd multiple of each odd prime of the table: the largest
  // quotient that the division by its inverse must still recognise.
  const primesplit::TablePrime* table = primesplit::primeTable();
  for (std::size_t i = 1; i < primesplit::kTablePrimes; ++i) {
    const auto p = static_cast<std::int32_t>(table[i].prime);
    std::int32_t n = INT_MAX / p * p;
    if (n % 2 == 0) n -= p;
    ASSERT_EQ(byTable(n), byLoop(n)) << n;
  }
  for (std::int32_t n = -100; n < 300000; ++n) ASSERT_EQ(byTable(n), byLoop(n)) << n;
  std::mt19937 random(20261217);
  std::uniform_int_distribution<std::int32_t> any(2, INT_MAX);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t n = any(random);
    ASSERT_EQ(byTable(n), byLoop(n)) << n;
  }
}

TEST_F(PrimeTable, IsPrimeAgreesWithTrialDivision) {
  auto byTrial = [](std::uint32_t n) {
    for (std::uint32_t d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return true;
  };
  for (std::uint32_t n = 63; n < 200000; n += 2) ASSERT_EQ(primesplit::isPrime(n), byTrial(n)) << n;
  // Strong pseudoprimes to the first bases (2; 2, 3; 2, 3, 5), and the largest
  // odd numbers.
  for (const std::uint32_t n :
       {2047u, 1373653u, 25326001u, 2147483647u, 2147483645u, 2147483643u, 46337u * 46337u})
    EXPECT_EQ(primesplit::isPrime(n), byTrial(n)) << n;
}

// The odd composites below 2^31 that pass the strong test to two of the
// three bases, found by search (tools/strong_pseudoprimes.cpp): a test
// without the third base calls each of them prime, and --each then answers,
// for example, 916327=916327 where the division loop gives 916327=479*1913.
struct StrongPseudoprime {
  std::uint32_t n;
  const char* bases;  // the bases it passes
};
constexpr StrongPseudoprime kStrongPseudoprimes[] = {
#include "strong_pseudoprimes.inc"
};

TEST_F(PrimeTable, EveryBaseTellsTheCompositesThatPassTheOthers) {
  std::set<std::string> pairs;
  for (const auto& [n, bases] : kStrongPseudoprimes) {
    pairs.insert(bases);
    EXPECT_FALSE(primesplit::isPrime(n)) << n << " passes the bases " << bases;
    EXPECT_EQ(byTable(static_cast<std::int32_t>(n)), byLoop(static_cast<std::int32_t>(n))) << n;
  }
  // Each base has composites that only it tells.
  EXPECT_EQ(pairs, (std::set<std::string>{"2 7", "2 61", "7 61"}));
}

}  // namespace
