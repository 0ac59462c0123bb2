// The extended real: the 80-bit format with a 64-bit significand, rounded to
// nearest (ties to even) with subnormals, and its fault flags.
//
// Two backends give the same bits and the same flags for every operation;
// the build picks one (CN_SOFTWARE_EXTENDED):
//   - the x87 unit, where there is one (x86-64): `Extended` wraps the
//     hardware's `long double` and every operation is the unit's own
//     instruction; the flags are the unit's sticky flags;
//   - a software value type elsewhere, each operation computed by GNU MPFR
//     at the format's precision and exponent range.
// Both are small value types that never mix silently with the host's own
// floating-point types. What both promise is the concept ExtendedReal below,
// checked for whichever backend the build compiles. Code that computes with
// reals uses only that; never the byte layout of the type, never a
// `long double` literal (on other machines it means another value).
//
// The fault flags, like any working state of a backend, belong to the calling
// thread, as the x87 unit's own flags do.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "wide.h"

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

// The format's constants, as std::numeric_limits<long double> gives them on
// the x87; each backend's std::numeric_limits<Extended> adds the values.
// NOLINTBEGIN(readability-identifier-naming): the names are std::numeric_limits' own.
struct ExtendedFormatLimits {
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr std::float_round_style round_style = std::round_to_nearest;
};
// NOLINTEND(readability-identifier-naming)

// The integer types whose every value the format holds exactly: up to 64 bits.
template <class T>
concept ExactInteger = std::integral<T> && sizeof(T) <= sizeof(std::uint64_t);

}  // namespace text

#if CN_SOFTWARE_EXTENDED
#include "extended_software.h"
#else
#include "extended_x87.h"
#endif

namespace text {

// What every backend provides: its conversions, a value type of its own,
// arithmetic, functions and limits. Operations round to nearest in the format
// and raise the fault flags as the x87 unit does.

// Integers of up to 64 bits and doubles convert in exactly and implicitly.
// Out of the type only on request: an integral value of at most 63 bits
// truncated towards zero (static_cast), or a double through roundToDouble().
template <class E>
concept ExtendedConversions = std::semiregular<E> && std::is_trivially_copyable_v<E> &&
    std::convertible_to<std::int32_t, E> && std::convertible_to<std::int64_t, E> &&
    std::convertible_to<std::uint64_t, E> && std::convertible_to<double, E> && requires(E x) {
  { static_cast<std::int64_t>(x) } -> std::same_as<std::int64_t>;
};

// A type of its own: a `long double` is refused, since it is another format
// elsewhere, and nothing converts out silently, so `double d = x;` and the
// host's floating-point functions (std::floor(x)) do not compile. A double
// comes out by one road only, roundToDouble(), where the rounding shows.
template <class E>
concept ExtendedValueType =
    !std::is_arithmetic_v<E> && !std::constructible_from<E, long double> &&
    !std::constructible_from<double, E> && !std::convertible_to<E, long double> &&
    !std::convertible_to<E, std::int64_t>;

// Arithmetic with integers and doubles converted on either side; == and !=
// are quiet, the order comparisons raise invalid for a NaN operand.
template <class E>
concept ExtendedArithmetic = requires(E x, E y, std::int32_t i, double d) {
  { x + y } -> std::same_as<E>;
  { x - y } -> std::same_as<E>;
  { (x * y) } -> std::same_as<E>;
  { x / y } -> std::same_as<E>;
  { -x } -> std::same_as<E>;
  { +x } -> std::same_as<E>;
  { (i * x) } -> std::same_as<E>;
  { (x * d) } -> std::same_as<E>;
  { x += y } -> std::same_as<E&>;
  { x -= y } -> std::same_as<E&>;
  { x *= y } -> std::same_as<E&>;
  { x /= y } -> std::same_as<E&>;
  { x == y } -> std::same_as<bool>;
  { x != y } -> std::same_as<bool>;
  { x == 0 } -> std::same_as<bool>;
  { x < y } -> std::same_as<bool>;
  { x <= y } -> std::same_as<bool>;
  { x > y } -> std::same_as<bool>;
  { x >= y } -> std::same_as<bool>;
};

template <class E>
concept ExtendedFunctions = requires(E x, E y, int n, std::uint64_t significand, Wide w,
                                     ExtendedBits bits) {
  { sqrt(x) } -> std::same_as<E>;
  { fabs(x) } -> std::same_as<E>;
  { rint(x) } -> std::same_as<E>;  // halves to even
  { ldexp(x, n) } -> std::same_as<E>;
  { nextafter(x, y) } -> std::same_as<E>;  // the neighbour of x towards y
  { signbit(x) } -> std::same_as<bool>;
  { isnan(x) } -> std::same_as<bool>;
  { isinf(x) } -> std::same_as<bool>;
  { isfinite(x) } -> std::same_as<bool>;
  { bitsOf(x) } -> std::same_as<ExtendedBits>;
  { fromBits(bits) } -> std::same_as<E>;
  // significand * 2^exponent for a significand with its top bit set and a
  // normal result: exact, and usable in constant expressions.
  { extendedFromParts(significand, n) } -> std::same_as<E>;
  { extendedFromWide(w) } -> std::same_as<E>;  // rounded to nearest
  // An integral value in [0, 2^64).
  { toUnsigned(x) } -> std::same_as<std::uint64_t>;
  // Rounded as a store to a double (raising overflow as one does).
  { roundToDouble(x) } -> std::same_as<double>;
  // The sticky fault flags (kInvalidFlag, ...) of the calling thread. The
  // reset puts the state every run starts with: a 64-bit significand, round
  // to nearest, all faults masked and no flags raised.
  { raisedFlags() } -> std::same_as<unsigned>;
  { resetArithmetic() } -> std::same_as<void>;
};

// The format's limits, as std::numeric_limits<long double> gives them on the
// x87.
template <class E>
concept ExtendedLimits = requires {
  requires std::numeric_limits<E>::is_specialized;
  requires std::numeric_limits<E>::radix == 2 && std::numeric_limits<E>::digits == 64;
  requires std::numeric_limits<E>::min_exponent == -16381;
  requires std::numeric_limits<E>::max_exponent == 16384;
  requires std::numeric_limits<E>::has_infinity && std::numeric_limits<E>::has_quiet_NaN;
  { std::numeric_limits<E>::min() } -> std::same_as<E>;
  { std::numeric_limits<E>::max() } -> std::same_as<E>;
  { std::numeric_limits<E>::lowest() } -> std::same_as<E>;
  { std::numeric_limits<E>::epsilon() } -> std::same_as<E>;
  { std::numeric_limits<E>::infinity() } -> std::same_as<E>;
  { std::numeric_limits<E>::quiet_NaN() } -> std::same_as<E>;
  { std::numeric_limits<E>::denorm_min() } -> std::same_as<E>;
};

template <class E>
concept ExtendedReal = ExtendedConversions<E> && ExtendedValueType<E> && ExtendedArithmetic<E> &&
    ExtendedFunctions<E> && ExtendedLimits<E>;

static_assert(ExtendedReal<Extended>, "the extended backend breaks the promised contract");

// Tables of constants are data on every backend: the parts constructor and
// the conversions from integers and doubles run at compile time.
static_assert(extendedFromParts(0xA000000000000000, -60) == Extended(10));
static_assert(extendedFromParts(0xCCCCCCCCCCCCCCCD, -67) != Extended(0.1));
static_assert(-extendedFromParts(0x8000000000000000, -64) == Extended(-0.5));

}  // namespace text
