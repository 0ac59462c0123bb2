// Prime factorisation by trial division.
#pragma once

#include <cstdint>
#include <vector>

namespace primesplit {

// The prime factors of n in non-decreasing order, as the answer writes them:
// nothing for 1; for n <= 0 the number itself, as it has no factorisation
// by trial division.
//
// The answer is written factor by factor as the division loop finds them, so
// the program uses the stepwise form below; this one serves the tests.
std::vector<std::int32_t> primeFactors(std::int32_t n);

// One step of the division loop: the state is the part of n not yet split
// off and the trial divisor.
struct Division {
  std::int32_t rest;
  std::int32_t divisor = 2;
};

// Finds the next prime factor of `division.rest` and divides it out; returns
// 0 when the loop is over (what is left, if not 1, is the last factor).
std::int32_t nextFactor(Division& division);

}  // namespace primesplit
