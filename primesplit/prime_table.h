// The prime factors of many numbers, for --each: the factors that the
// division loop (factorize.h) finds, in the same order, from a table of the
// primes it could divide by. A division by a prime becomes a multiplication
// by its inverse modulo 2^32, and a rest that is prime is recognised at once
// instead of being divided by every prime below its square root. The table
// is built only by --each, so a single run neither builds nor reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "factorize.h"

namespace primesplit {

// A prime below 46341 (the smallest number whose square passes 2^31 - 1),
// with what tells and does a division by it in 32-bit words.
struct TablePrime {
  std::uint32_t prime;
  std::uint32_t square;
  std::uint32_t inverse;        // prime * inverse == 1 modulo 2^32 (odd primes)
  std::uint32_t quotientLimit;  // n is a multiple of prime iff n * inverse <= this
};

inline constexpr std::size_t kTablePrimes = 4792;  // the primes below 46341

void buildPrimeTable();
// The table, which must have been built.
const TablePrime* primeTable();

// Whether an odd n > 61 below 2^31 is prime: the strong probable-prime test
// to the bases 2, 7 and 61, which no composite below 4,759,123,141 passes.
bool isPrime(std::uint32_t n);

// After the primes below this many table entries have been divided out, a
// rest that has no smaller factor is tested for being prime.
inline constexpr std::size_t kPrimesBeforeTest = 31;  // those below 128

// The same calls as forEachPrimeFactor(n, emit), through the table, which
// must have been built.
template <class Emit>
void forEachPrimeFactorByTable(std::int32_t n, Emit emit) {
  if (n < 4) {
    // 1, 2, 3 and the numbers the loop does not divide (n <= 0).
    forEachPrimeFactor(n, emit);
    return;
  }
  auto rest = static_cast<std::uint32_t>(n);
  while ((rest & 1u) == 0) {
    rest >>= 1;
    emit(std::int32_t{2});
  }
  const TablePrime* table = primeTable();
  for (std::size_t i = 1; i < kTablePrimes; ++i) {
    const TablePrime& p = table[i];
    if (p.square > rest) break;
    bool divided = false;
    while (rest * p.inverse <= p.quotientLimit) {
      rest *= p.inverse;  // the exact quotient: rest is a multiple of p
      emit(static_cast<std::int32_t>(p.prime));
      divided = true;
    }
    // A rest with no factor up to p is prime when it passes the test: it
    // is then the last factor, larger than p.
    const bool testNow = i + 1 == kPrimesBeforeTest || (divided && i >= kPrimesBeforeTest);
    if (testNow && rest > p.square && isPrime(rest)) break;
  }
  if (rest != 1) emit(static_cast<std::int32_t>(rest));
}

}  // namespace primesplit
