// The software backend of the extended real: a value type holding the
// format's bits, every operation computed by GNU MPFR (extended_software.cpp)
// with the format's precision and exponent range, then rounded as the format
// rounds subnormals. The fault flags are sticky bits of this backend.
//
// Sign changes, comparisons and conversions from integers and doubles are
// exact and work on the bits directly.
#pragma once

#include <bit>
#include <cassert>
#include <limits>

#include "wide.h"

namespace text {

// The backend's own namespace, inline: its names are text's, and a program
// can hold both backends (a test compares them) without the two `Extended`
// types or their functions sharing a linker name.
inline namespace software {

// The sticky fault flags (kInvalidFlag, ...) of the calling thread.
extern thread_local constinit unsigned flags;

class Extended {
 public:
  constexpr Extended() = default;

  // Integers of up to 64 bits and doubles convert exactly, as on the x87.
  template <ExactInteger Integer>
  constexpr Extended(Integer value) {  // NOLINT(google-explicit-constructor)
    const bool negative = value < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative) magnitude = 0 - magnitude;
    if (magnitude == 0) return;
    const int shift = std::countl_zero(magnitude);
    bits_.significand = magnitude << shift;
    bits_.signExponent = static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) +
                                                    kExtendedExponentBias + 63 - shift);
  }

  constexpr Extended(double value) {  // NOLINT(google-explicit-constructor)
    const auto raw = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (raw >> 63) != 0 ? kExtendedSignBit : 0;
    const int biased = static_cast<int>((raw >> 52) & 0x7FF);
    const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
      // An infinity, or a NaN with its payload (quieted, as a load does).
      bits_.significand = (std::uint64_t{1} << 63) | (fraction << 11);
      if (fraction != 0) bits_.significand |= std::uint64_t{1} << 62;
      bits_.signExponent = sign | kExtendedExponentMask;
    } else if (biased == 0) {
      bits_.signExponent = sign;
      if (fraction != 0) {
        // A double subnormal is a normal extended value.
        const int shift = std::countl_zero(fraction);
        bits_.significand = fraction << shift;
        bits_.signExponent =
            static_cast<std::uint16_t>(sign + kExtendedExponentBias - 1022 - 52 + 63 - shift);
      }
    } else {
      bits_.significand = (std::uint64_t{1} << 63) | (fraction << 11);
      bits_.signExponent = static_cast<std::uint16_t>(sign + biased - 1023 + kExtendedExponentBias);
    }
  }

  // long double is another format on other machines: no silent conversion.
  Extended(long double) = delete;

  // An integral value of at most 63 bits, truncated towards zero.
  explicit constexpr operator std::int64_t() const {
    if (zero() || biasedExponent() < kExtendedExponentBias) return 0;
    const auto magnitude = static_cast<std::int64_t>(
        bits_.significand >> (63 - (biasedExponent() - kExtendedExponentBias)));
    return negative() ? -magnitude : magnitude;
  }

  static constexpr Extended ofBits(ExtendedBits bits) {
    Extended x;
    x.bits_ = bits;
    return x;
  }
  constexpr ExtendedBits bits() const { return bits_; }

  constexpr int biasedExponent() const { return bits_.signExponent & kExtendedExponentMask; }
  constexpr bool negative() const { return (bits_.signExponent & kExtendedSignBit) != 0; }
  constexpr bool nan() const {
    return biasedExponent() == kExtendedExponentMask && (bits_.significand << 1) != 0;
  }
  constexpr bool infinite() const {
    return biasedExponent() == kExtendedExponentMask && (bits_.significand << 1) == 0;
  }
  constexpr bool zero() const { return biasedExponent() == 0 && bits_.significand == 0; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a) {
    a.bits_.signExponent ^= kExtendedSignBit;
    return a;
  }
  friend constexpr Extended operator+(Extended a) { return a; }

  Extended& operator+=(Extended b) { return *this = *this + b; }
  Extended& operator-=(Extended b) { return *this = *this - b; }
  Extended& operator*=(Extended b) { return *this = *this * b; }
  Extended& operator/=(Extended b) { return *this = *this / b; }

  // Equality is quiet: a NaN is unequal to everything and raises nothing.
  friend constexpr bool operator==(Extended a, Extended b) {
    if (a.nan() || b.nan()) return false;
    if (a.zero() && b.zero()) return true;
    return a.bits_ == b.bits_;
  }
  // The order comparisons signal: a NaN operand raises the invalid flag, as
  // the x87 comparison the compiler uses for them does.
  friend bool operator<(Extended a, Extended b) { return compare(a, b) < 0; }
  friend bool operator>(Extended a, Extended b) { return compare(b, a) < 0; }
  // kUnordered is above 0: a NaN makes every order comparison false.
  friend bool operator<=(Extended a, Extended b) { return compare(a, b) <= 0; }
  friend bool operator>=(Extended a, Extended b) { return compare(b, a) <= 0; }

 private:
  static constexpr int kUnordered = 2;

  // -1, 0 or 1 as a is below, equal to or above b; kUnordered for a NaN.
  static int compare(Extended a, Extended b) {
    if (a.nan() || b.nan()) {
      flags |= kInvalidFlag;
      return kUnordered;
    }
    if (a.zero() && b.zero()) return 0;
    const auto key = [](Extended x) {
      // Magnitudes order as (biased exponent, significand), subnormals too.
      const auto magnitude =
          (static_cast<UnsignedWide>(x.biasedExponent()) << 64) | x.bits_.significand;
      return x.negative() ? -static_cast<Wide>(magnitude) : static_cast<Wide>(magnitude);
    };
    const auto ka = key(a);
    const auto kb = key(b);
    return (ka > kb) - (ka < kb);
  }

  ExtendedBits bits_{0, 0};
};

constexpr Extended extendedFromParts(std::uint64_t significand, int exponent) {
  return Extended::ofBits(
      {significand, static_cast<std::uint16_t>(exponent + 63 + kExtendedExponentBias)});
}

Extended sqrt(Extended x);
Extended rint(Extended x);
Extended ldexp(Extended x, int exponent);
// The neighbour of x in the direction of `toward`.
Extended nextafter(Extended x, Extended toward);
Extended extendedFromWide(Wide v);
double roundToDouble(Extended x);

constexpr Extended fabs(Extended x) {
  return x.negative() ? -x : x;
}
constexpr bool signbit(Extended x) {
  return x.negative();
}
constexpr bool isnan(Extended x) {
  return x.nan();
}
constexpr bool isinf(Extended x) {
  return x.infinite();
}
constexpr bool isfinite(Extended x) {
  return !x.nan() && !x.infinite();
}
constexpr ExtendedBits bitsOf(Extended x) {
  return x.bits();
}
constexpr Extended fromBits(ExtendedBits bits) {
  return Extended::ofBits(bits);
}

// An integral value in [0, 2^64): its significand shifted into place.
constexpr std::uint64_t toUnsigned(Extended x) {
  if (x.zero()) return 0;
  const int shift = 63 - (x.biasedExponent() - kExtendedExponentBias);
  assert(!x.negative() && shift >= 0 && shift <= 63);
  assert((x.bits().significand & ~(~std::uint64_t{0} << shift)) == 0);
  return x.bits().significand >> shift;
}

inline unsigned raisedFlags() {
  return flags;
}

inline void resetArithmetic() {
  flags = 0;
}

}  // namespace software
}  // namespace text

// The limits of the format, as std::numeric_limits<long double> gives them on
// the x87.
// NOLINTBEGIN(readability-identifier-naming): the names are std::numeric_limits' own.
template <>
class std::numeric_limits<text::Extended> : public text::ExtendedFormatLimits {
 public:
  static constexpr text::Extended min() { return bits(1ULL << 63, 1); }
  static constexpr text::Extended max() { return bits(~0ULL, 0x7FFE); }
  static constexpr text::Extended lowest() { return -max(); }
  static constexpr text::Extended epsilon() { return bits(1ULL << 63, 0x3FFF - 63); }
  static constexpr text::Extended infinity() { return bits(1ULL << 63, 0x7FFF); }
  static constexpr text::Extended quiet_NaN() { return bits(3ULL << 62, 0x7FFF); }
  static constexpr text::Extended denorm_min() { return bits(1, 0); }

 private:
  static constexpr text::Extended bits(std::uint64_t significand, std::uint16_t signExponent) {
    return text::fromBits({significand, signExponent});
  }
};
// NOLINTEND(readability-identifier-naming)
