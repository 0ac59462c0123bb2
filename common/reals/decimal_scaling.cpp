#include "decimal_scaling.h"

#include <cassert>
#include <cstdint>
#include <iterator>
#include <limits>

#include "power_tables.h"

namespace text {

Extended scaleByPowerOfTen(Extended y, int n) {
  if (n > kLargestDecimalExponent) return std::numeric_limits<Extended>::infinity();
  if (n < kSmallestDecimalExponent) return 0;
  const bool down = n < 0;
  const int m = down ? -n : n;
  const auto apply = [&](Extended factor) { y = down ? y / factor : y * factor; };
  apply(kPowersT1[m % 32]);
  if (const int middle = (m / 32) % 16; middle != 0) apply(kPowersT2[middle]);
  // m <= 5119, so the high index is at most 9, the last entry of T3.
  if (const int high = m / 512; high != 0) {
    assert(high < static_cast<int>(std::size(kPowersT3)));
    apply(kPowersT3[high]);
  }
  return y;
}

int binaryExponent(Extended y) {
  const ExtendedBits bits = bitsOf(y);
  const int biased = bits.signExponent & kExtendedExponentMask;
  if (biased != 0) return biased - kExtendedExponentBias;
  // Subnormal: significand * 2^-16445, so p is the top set bit's index
  // less 16445.
  int top = 63;
  while (top > 0 && (bits.significand >> top) == 0) --top;
  return top - 16445;
}

DecimalExponent decimalExponent(Extended y) {
  DecimalExponent result{0, y};
  if (y == 0) return result;
  for (;;) {
    // Floor division by 65536 as an arithmetic shift: rounds towards minus
    // infinity for negative p as well. |p| <= 16445, so the product fits.
    const std::int64_t product = static_cast<std::int64_t>(binaryExponent(result.scaled)) * 19728;
    const int k = static_cast<int>(product >> 16);
    if (k == 0) {
      // k is 0 exactly for p in [0, 3].
      assert(result.scaled >= 1 && result.scaled < 16);
      return result;
    }
    result.scaled = scaleByPowerOfTen(result.scaled, -k);
    result.exponent += k;
  }
}

}  // namespace text
