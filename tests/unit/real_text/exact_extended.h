// An exact model of extended-precision arithmetic for the tests: values are
// binary fractions held in GMP integers, and every operation is computed
// exactly and then rounded to a 64-bit significand (nearest, ties to even),
// with subnormals down to 2^-16445 and overflow to infinity from 2^16384.
// It shares no code with the library, so the library's x87 results can be
// checked against it bit for bit.
#pragma once

#include <gmpxx.h>

#include <string>

#include "arithmetic.h"

namespace exact {

// (-1)^negative * significand * 2^exponent, or an infinity.
struct Binary {
  bool negative = false;
  bool infinite = false;
  mpz_class significand = 0;
  long exponent = 0;
};

long bitLength(const mpz_class& z);

// Rounds (-1)^negative * (significand + f) * 2^exponent to an extended value,
// where 0 <= f < 1 and `sticky` tells whether f is not 0.
Binary roundToExtended(bool negative, const mpz_class& significand, long exponent,
                       bool sticky = false);

Binary fromExtended(text::Extended x);
text::Extended toExtended(const Binary& value);
// Same value (and the same sign for zeros and infinities).
bool same(const Binary& value, text::Extended x);

// One extended operation each, rounded.
Binary multiply(const Binary& a, const Binary& b);
Binary divide(const Binary& a, const Binary& b);
Binary add(const Binary& a, const Binary& b);  // operands of the same sign

// The value as an exact rational (finite values only).
mpq_class rational(const Binary& value);

// Rounds a finite value to an integer, halves to even.
mpz_class roundToInteger(const Binary& value);

// The binary exponent p (2^p <= |value| < 2^(p+1)) of a finite nonzero value.
long binaryExponent(const Binary& value);

// 10^k rounded to an extended value.
Binary powerOfTen(long k);
Binary fromInteger(long v);

std::string describe(text::Extended x);

}  // namespace exact
