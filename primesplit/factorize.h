// Prime factorisation by trial division.
#pragma once

#include <cstdint>

namespace primesplit {

// Calls emit(factor) for every prime factor of n in non-decreasing order, as
// the division loop finds it, so that the answer can be written factor by
// factor: nothing for 1; for n <= 0 the number itself, as it has no
// factorisation by trial division.
template <class Emit>
void forEachPrimeFactor(std::int32_t n, Emit emit) {
  std::int32_t rest = n;
  std::int32_t divisor = 2;
  // divisor * divisor is formed in 64 bits: it passes the 32-bit range from
  // divisor = 46341 on.
  while (rest != 1 && static_cast<std::int64_t>(divisor) * divisor <= rest) {
    if (rest % divisor == 0) {
      rest /= divisor;
      emit(divisor);
    } else {
      ++divisor;
    }
  }
  // What is left, if not 1, is the last factor.
  if (rest != 1) emit(rest);
}

}  // namespace primesplit
