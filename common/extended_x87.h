// The x87 backend of the extended real: the hardware type itself.
//
// Every operation is the compiler's own instruction on `long double`, so the
// programs run exactly the code plain arithmetic makes. The unit runs with a
// 64-bit significand and round to nearest (resetExtendedArithmetic()); the
// flags are its sticky flags together with those of the SSE unit, which
// converts to and from doubles.
#pragma once

#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace text {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the x87 backend needs long double to be the 80-bit extended format");

constexpr Extended extendedFromParts(std::uint64_t significand, int exponent) {
  // Doubling and halving are exact on normal values.
  Extended value = static_cast<Extended>(significand);
  for (; exponent > 0; --exponent) value *= 2;
  for (; exponent < 0; ++exponent) value /= 2;
  return value;
}

inline Extended sqrt(Extended x) {
  return std::sqrt(x);
}
inline Extended fabs(Extended x) {
  return std::fabs(x);
}
inline Extended rint(Extended x) {
  return std::rint(x);
}
inline bool signbit(Extended x) {
  return std::signbit(x);
}
inline bool isnan(Extended x) {
  return std::isnan(x);
}
inline bool isinf(Extended x) {
  return std::isinf(x);
}
inline bool isfinite(Extended x) {
  return std::isfinite(x);
}
inline Extended ldexp(Extended x, int exponent) {
  return std::ldexp(x, exponent);
}
inline Extended nextafter(Extended x, Extended toward) {
  return std::nextafter(x, toward);
}

inline ExtendedBits bitsOf(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof bytes);
  ExtendedBits bits{};
  std::memcpy(&bits.significand, bytes, sizeof bits.significand);
  std::memcpy(&bits.signExponent, bytes + 8, sizeof bits.signExponent);
  return bits;
}

inline Extended fromBits(ExtendedBits bits) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &bits.significand, sizeof bits.significand);
  std::memcpy(bytes + 8, &bits.signExponent, sizeof bits.signExponent);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

inline Extended extendedFromWide(Wide v) {
  return static_cast<Extended>(v);
}
inline std::uint64_t toUnsigned(Extended x) {
  assert(x >= 0 && x < 0x1p64L && std::trunc(x) == x);
  return static_cast<std::uint64_t>(x);
}
inline double roundToDouble(Extended x) {
  return static_cast<double>(x);
}

// The x87 status word and MXCSR share the flag bits; both are per-thread
// state of the processor.
inline unsigned raisedFlags() {
  constexpr unsigned kAllFlags = 0x3F;
  unsigned short status = 0;
  unsigned mxcsr = 0;
  asm volatile("fnstsw %0" : "=m"(status));
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return (status | mxcsr) & kAllFlags;
}

// x87: all six faults masked, 64-bit significand, round to nearest; MXCSR:
// all faults masked, round to nearest; no flags raised.
inline void resetExtendedArithmetic() {
  const unsigned short control = 0x037F;
  const unsigned mxcsr = 0x1F80;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace text
