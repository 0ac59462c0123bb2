// The x87 backend of the extended real: a value type around the hardware's
// own `long double`.
//
// Every operation is the compiler's own instruction on the wrapped value, so
// the programs run exactly the code plain arithmetic makes; the wrapper only
// keeps the value from mixing with the host's floating-point types. The unit
// runs with a 64-bit significand and round to nearest
// (resetArithmetic()); the flags are its sticky flags together with
// those of the SSE unit, which converts to and from doubles. Both are
// per-thread state of the processor.
#pragma once

#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "wide.h"

namespace text {

// The backend's own namespace, inline: its names are text's, and a program
// can hold both backends (a test compares them) without the two `Extended`
// types or their functions sharing a linker name.
inline namespace x87 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 backend needs long double to be the 80-bit extended format");

class Extended {
 public:
  constexpr Extended() = default;

  // Integers of up to 64 bits and doubles convert exactly.
  template <ExactInteger Integer>
  constexpr Extended(Integer value)  // NOLINT(google-explicit-constructor)
      : value_(static_cast<long double>(value)) {}
  constexpr Extended(double value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  // Code above the backend never sees a long double: on other machines it is
  // another format.
  Extended(long double) = delete;

  // An integral value of at most 63 bits, truncated towards zero.
  explicit constexpr operator std::int64_t() const { return static_cast<std::int64_t>(value_); }

  // The hardware value, for this backend's own functions.
  static constexpr Extended ofLongDouble(long double value) {
    Extended x;
    x.value_ = value;
    return x;
  }
  constexpr long double longDouble() const { return value_; }

  friend constexpr Extended operator+(Extended a, Extended b) {
    return ofLongDouble(a.value_ + b.value_);
  }
  friend constexpr Extended operator-(Extended a, Extended b) {
    return ofLongDouble(a.value_ - b.value_);
  }
  friend constexpr Extended operator*(Extended a, Extended b) {
    return ofLongDouble(a.value_ * b.value_);
  }
  friend constexpr Extended operator/(Extended a, Extended b) {
    return ofLongDouble(a.value_ / b.value_);
  }
  friend constexpr Extended operator-(Extended a) { return ofLongDouble(-a.value_); }
  friend constexpr Extended operator+(Extended a) { return a; }

  constexpr Extended& operator+=(Extended b) {
    value_ += b.value_;
    return *this;
  }
  constexpr Extended& operator-=(Extended b) {
    value_ -= b.value_;
    return *this;
  }
  constexpr Extended& operator*=(Extended b) {
    value_ *= b.value_;
    return *this;
  }
  constexpr Extended& operator/=(Extended b) {
    value_ /= b.value_;
    return *this;
  }

  // The compiler's comparisons: == is quiet, the order comparisons raise
  // invalid for a NaN operand.
  friend constexpr bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend constexpr bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend constexpr bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend constexpr bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend constexpr bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

 private:
  long double value_ = 0;
};

constexpr Extended extendedFromParts(std::uint64_t significand, int exponent) {
  // Doubling and halving are exact on normal values.
  long double value = static_cast<long double>(significand);
  for (; exponent > 0; --exponent) value *= 2;
  for (; exponent < 0; ++exponent) value /= 2;
  return Extended::ofLongDouble(value);
}

inline Extended sqrt(Extended x) {
  return Extended::ofLongDouble(std::sqrt(x.longDouble()));
}
inline Extended fabs(Extended x) {
  return Extended::ofLongDouble(std::fabs(x.longDouble()));
}
inline Extended rint(Extended x) {
  return Extended::ofLongDouble(std::rint(x.longDouble()));
}
inline Extended ldexp(Extended x, int exponent) {
  return Extended::ofLongDouble(std::ldexp(x.longDouble(), exponent));
}
inline Extended nextafter(Extended x, Extended toward) {
  return Extended::ofLongDouble(std::nextafter(x.longDouble(), toward.longDouble()));
}
inline bool signbit(Extended x) {
  return std::signbit(x.longDouble());
}
inline bool isnan(Extended x) {
  return std::isnan(x.longDouble());
}
inline bool isinf(Extended x) {
  return std::isinf(x.longDouble());
}
inline bool isfinite(Extended x) {
  return std::isfinite(x.longDouble());
}

inline ExtendedBits bitsOf(Extended x) {
  const long double value = x.longDouble();
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof bytes);
  ExtendedBits bits{};
  std::memcpy(&bits.significand, bytes, sizeof bits.significand);
  std::memcpy(&bits.signExponent, bytes + 8, sizeof bits.signExponent);
  return bits;
}

inline Extended fromBits(ExtendedBits bits) {
  long double value;
  unsigned char bytes[sizeof value] = {};
  std::memcpy(bytes, &bits.significand, sizeof bits.significand);
  std::memcpy(bytes + 8, &bits.signExponent, sizeof bits.signExponent);
  std::memcpy(&value, bytes, sizeof value);
  return Extended::ofLongDouble(value);
}

// A 128-bit integer rounded once to the 64-bit significand, to nearest with
// ties to even, in integer steps: the compiler converts only built-in
// integers.
inline Extended extendedFromPortableWide(PortableWide v) {
  const bool negative = v < 0;
  PortableUnsignedWide magnitude =
      negative ? 0 - static_cast<PortableUnsignedWide>(v) : static_cast<PortableUnsignedWide>(v);
  long double value = 0;
  if (magnitude.high() == 0) {
    value = static_cast<long double>(magnitude.low());
  } else {
    // The leading bit to the top: the high half is the significand, the
    // low half what is rounded away.
    const int shift = std::countl_zero(magnitude.high());
    magnitude <<= shift;
    std::uint64_t significand = magnitude.high();
    const std::uint64_t rest = magnitude.low();
    int exponent = 64 - shift;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
      if (++significand == 0) {
        significand = kHalf;
        ++exponent;
      }
    }
    value = std::ldexp(static_cast<long double>(significand), exponent);
  }
  return Extended::ofLongDouble(negative ? -value : value);
}

inline Extended extendedFromWide(Wide v) {
#if defined(__SIZEOF_INT128__)
  return Extended::ofLongDouble(static_cast<long double>(v));
#else
  return extendedFromPortableWide(v);
#endif
}

inline std::uint64_t toUnsigned(Extended x) {
  [[maybe_unused]] const long double value = x.longDouble();
  assert(value >= 0 && value < 0x1p64L && std::trunc(value) == value);
  return static_cast<std::uint64_t>(x.longDouble());
}

inline double roundToDouble(Extended x) {
  return static_cast<double>(x.longDouble());
}

// The x87 status word and MXCSR share the flag bits.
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
inline void resetArithmetic() {
  const unsigned short control = 0x037F;
  const unsigned mxcsr = 0x1F80;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace x87
}  // namespace text

// The limits of the format are the hardware type's.
// NOLINTBEGIN(readability-identifier-naming): the names are std::numeric_limits' own.
template <>
class std::numeric_limits<text::Extended> : public text::ExtendedFormatLimits {
  using Hardware = std::numeric_limits<long double>;
  static_assert(Hardware::min_exponent == min_exponent && Hardware::max_exponent == max_exponent);
  static constexpr text::Extended of(long double value) {
    return text::Extended::ofLongDouble(value);
  }

 public:
  static constexpr text::Extended min() { return of(Hardware::min()); }
  static constexpr text::Extended max() { return of(Hardware::max()); }
  static constexpr text::Extended lowest() { return of(Hardware::lowest()); }
  static constexpr text::Extended epsilon() { return of(Hardware::epsilon()); }
  static constexpr text::Extended infinity() { return of(Hardware::infinity()); }
  static constexpr text::Extended quiet_NaN() { return of(Hardware::quiet_NaN()); }
  static constexpr text::Extended denorm_min() { return of(Hardware::denorm_min()); }
};
// NOLINTEND(readability-identifier-naming)
