// The extended real: the 80-bit format with a 64-bit significand, rounded to
// nearest (ties to even) with subnormals, and its fault flags.
//
// Two backends give the same bits and the same flags for every operation;
// the build picks one (CN_SOFTWARE_EXTENDED):
//   - the x87 unit, where there is one (x86-64): `Extended` is the
//     hardware's own type and the flags are the unit's sticky flags, so the
//     code is what the compiler makes of plain arithmetic;
//   - a software value type elsewhere, each operation computed by GNU MPFR
//     at the format's precision and exponent range.
// Code that computes with reals uses only what both backends provide: the
// arithmetic operators and comparisons, construction from integers and
// doubles, and the functions below; never the byte layout of the type, never
// a `long double` literal (on other machines it means another value).
#pragma once

#include <cstdint>

namespace text {

// The value's bits in the format's own layout: the significand with its
// explicit leading bit, then the sign (bit 15) and the biased exponent.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signExponent;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline constexpr int kExtendedExponentBias = 16383;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;

// Fault flag bits as the backends report them (the x87 status word's own).
inline constexpr unsigned kInvalidFlag = 0x01;
inline constexpr unsigned kZeroDivideFlag = 0x04;
inline constexpr unsigned kOverflowFlag = 0x08;

}  // namespace text

#if CN_SOFTWARE_EXTENDED
#include "extended_software.h"
#else
#include "extended_x87.h"
#endif

namespace text {

// The functions every backend provides (declared in the backend's header):
//   Extended sqrt(Extended), fabs(Extended), rint(Extended)  (ties to even)
//   bool signbit(Extended), isnan(Extended), isinf(Extended)
//   ExtendedBits bitsOf(Extended); Extended fromBits(ExtendedBits)
//   Extended extendedFromWide(Wide)          rounded to nearest
//   std::uint64_t toUnsigned(Extended)       an integral value in [0, 2^64)
//   double roundToDouble(Extended)           rounded as a store to a double
//   unsigned raisedFlags(); void resetExtendedArithmetic()

// significand * 2^exponent, for a significand with its top bit set and a
// normal result: exact, and usable in constant expressions, so tables of
// constants are data on every backend.
constexpr Extended extendedFromParts(std::uint64_t significand, int exponent) {
  return extendedFromNormalParts(significand, exponent);
}

}  // namespace text
