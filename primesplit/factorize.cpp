#include "factorize.h"

namespace primesplit {

std::int32_t nextFactor(Division& division) {
  // i*i is formed in 64 bits: it passes the 32-bit range from i = 46341 on.
  while (division.rest != 1 &&
         static_cast<std::int64_t>(division.divisor) * division.divisor <= division.rest) {
    if (division.rest % division.divisor == 0) {
      division.rest /= division.divisor;
      return division.divisor;
    }
    ++division.divisor;
  }
  return 0;
}

std::vector<std::int32_t> primeFactors(std::int32_t n) {
  std::vector<std::int32_t> factors;
  Division division{n};
  while (const std::int32_t factor = nextFactor(division)) factors.push_back(factor);
  if (division.rest != 1) factors.push_back(division.rest);
  return factors;
}

}  // namespace primesplit
