// Scaling an extended real by a power of ten, and the decimal exponent of a
// positive value: the two procedures that real reading and writing share.
#pragma once

#include "extended.h"

namespace text {

// Beyond these decimal exponents scaling gives +infinity (up) or 0 (down),
// whatever the value scaled.
inline constexpr int kLargestDecimalExponent = 5119;
inline constexpr int kSmallestDecimalExponent = -5119;

// y * 10^n: for n > 0 multiplied by T1[n mod 32], then by T2[(n / 32) mod 16]
// and T3[n / 512] when these are not 0; for n < 0 the same factors of -n, in
// the same order, as divisions. Every step is rounded to nearest; a result
// beyond the extended range raises the overflow flag.
// For n >= 5120 the result is +infinity, for n <= -5120 it is 0.
Extended scaleByPowerOfTen(Extended y, int n);

// p with 2^p <= y < 2^(p+1), for a finite y > 0 (subnormals included).
int binaryExponent(Extended y);

struct DecimalExponent {
  int exponent;     // e
  Extended scaled;  // y / 10^e, in [1, 16) for y > 0
};

// Repeats k = floor(p * 19728 / 65536) for the binary exponent p of y, and
// scales y by 10^-k, until k is 0. y = 0 gives e = 0 at once.
DecimalExponent decimalExponent(Extended y);

}  // namespace text
