// The operations of the software extended real, computed by GNU MPFR.
//
// An operation loads its operands exactly into 64-bit MPFR numbers, computes
// the correctly rounded result within the format's exponent range, rounds it
// once more where it is subnormal (mpfr_subnormalize, which knows the first
// rounding's direction and so never rounds twice), and stores the bits. The
// flags come from MPFR's own: a NaN result is an invalid operation, an exact
// infinity from a finite operand a division by zero, a result beyond the
// largest finite value an overflow.
//
// NaN operands propagate without raising invalid, as quiet NaNs do on the
// x87: the result is the operand NaN, of two the one with the larger
// significand, then the positive one.
// MPFR declares its functions on (u)intmax_t only when asked to, and they
// need the type declared first.
// clang-format off
#define MPFR_USE_INTMAX_T 1
#include <cstdint>
#include <gmp.h>
#include <mpfr.h>
// clang-format on

#include "extended.h"
#include "wide.h"

namespace text {
inline namespace software {

thread_local constinit unsigned flags = 0;

namespace {

static_assert(sizeof(std::uintmax_t) >= sizeof(std::uint64_t), "uintmax_t must hold a significand");

// Where unsigned long holds 64 bits MPFR's plain functions take a
// significand; on 32-bit machines its uintmax_t functions do.
constexpr bool kLongHoldsSignificand =
    sizeof(unsigned long) >= sizeof(std::uint64_t);  // NOLINT(google-runtime-int)

void setSignificand(mpfr_t to, std::uint64_t significand, mpfr_exp_t exponent) {
  if constexpr (kLongHoldsSignificand) {
    mpfr_set_ui_2exp(to, significand, exponent, MPFR_RNDN);
  } else {
    mpfr_set_uj_2exp(to, significand, exponent, MPFR_RNDN);
  }
}

std::uint64_t significandOf(mpfr_t integer) {
  if constexpr (kLongHoldsSignificand) {
    return mpfr_get_ui(integer, MPFR_RNDN);
  } else {
    return mpfr_get_uj(integer, MPFR_RNDN);
  }
}

constexpr mpfr_prec_t kPrecision = 64;
// MPFR numbers lie in [2^(e-1), 2^e): the smallest subnormal 2^-16445 has
// e = -16444, the largest finite value e = 16384.
constexpr mpfr_exp_t kMinExponent = -16444;
constexpr mpfr_exp_t kMaxExponent = 16384;
// The same for doubles: 2^-1074 up to below 2^1024.
constexpr mpfr_exp_t kDoubleMinExponent = -1073;
constexpr mpfr_exp_t kDoubleMaxExponent = 1024;
// The smallest normal extended value is 2^-16382.
constexpr int kSmallestNormalExponent = 1 - kExtendedExponentBias;

constexpr Extended kDefaultNaN = Extended::ofBits({std::uint64_t{3} << 62, 0xFFFF});

// Working numbers, made once per thread and never freed: MPFR keeps its
// exponent range per thread as well.
struct Registers {
  mpfr_t a, b, r, wide, narrow;
  Registers() {
    mpfr_inits2(kPrecision, a, b, r, nullptr);
    mpfr_init2(wide, 128);
    mpfr_init2(narrow, 53);
    useExtendedRange();
  }
  static void useExtendedRange() {
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
  }
};

Registers& registers() {
  thread_local Registers held;
  return held;
}

void load(mpfr_t to, Extended x) {
  const ExtendedBits bits = x.bits();
  if (x.infinite()) {
    mpfr_set_inf(to, x.negative() ? -1 : 1);
    return;
  }
  if (x.zero()) {
    mpfr_set_zero(to, x.negative() ? -1 : 1);
    return;
  }
  // A subnormal has the smallest normal exponent without the leading bit.
  const int biased = x.biasedExponent();
  const mpfr_exp_t exponent =
      (biased == 0 ? kSmallestNormalExponent : biased - kExtendedExponentBias) - 63;
  setSignificand(to, bits.significand, exponent);
  if (x.negative()) mpfr_neg(to, to, MPFR_RNDN);
}

Extended store(mpfr_t from) {
  if (mpfr_nan_p(from)) return kDefaultNaN;
  const std::uint16_t sign = mpfr_signbit(from) ? kExtendedSignBit : 0;
  if (mpfr_inf_p(from))
    return Extended::ofBits(
        {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | kExtendedExponentMask)});
  if (mpfr_zero_p(from)) return Extended::ofBits({0, sign});
  // 2^p <= |from| < 2^(p+1); the significand is read as an integer.
  const int p = static_cast<int>(mpfr_get_exp(from)) - 1;
  mpfr_abs(from, from, MPFR_RNDN);
  mpfr_set_exp(from, kPrecision);
  std::uint64_t significand = significandOf(from);
  if (p < kSmallestNormalExponent) {
    significand >>= kSmallestNormalExponent - p;
    return Extended::ofBits({significand, sign});
  }
  return Extended::ofBits(
      {significand, static_cast<std::uint16_t>(sign + p + kExtendedExponentBias)});
}

void collectFlags() {
  if (mpfr_nanflag_p()) flags |= kInvalidFlag;
  if (mpfr_divby0_p()) flags |= kZeroDivideFlag;
  if (mpfr_overflow_p()) flags |= kOverflowFlag;
}

Extended propagateNaN(Extended a, Extended b) {
  if (!b.nan()) return a;
  if (!a.nan()) return b;
  if (a.bits().significand != b.bits().significand) {
    return a.bits().significand > b.bits().significand ? a : b;
  }
  return a.negative() ? b : a;
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Extended binary(BinaryOperation operation, Extended x, Extended y) {
  if (x.nan() || y.nan()) return propagateNaN(x, y);
  Registers& reg = registers();
  load(reg.a, x);
  load(reg.b, y);
  mpfr_clear_flags();
  const int rounded = operation(reg.r, reg.a, reg.b, MPFR_RNDN);
  mpfr_subnormalize(reg.r, rounded, MPFR_RNDN);
  collectFlags();
  return store(reg.r);
}

// `operation(result, operand)` computes into `result` rounded to nearest and
// returns MPFR's rounding direction.
template <class Operation>
Extended unary(Operation operation, Extended x) {
  if (x.nan()) return x;
  Registers& reg = registers();
  load(reg.a, x);
  mpfr_clear_flags();
  const int rounded = operation(reg.r, reg.a);
  mpfr_subnormalize(reg.r, rounded, MPFR_RNDN);
  collectFlags();
  return store(reg.r);
}

}  // namespace

Extended operator+(Extended a, Extended b) {
  return binary(mpfr_add, a, b);
}
Extended operator-(Extended a, Extended b) {
  return binary(mpfr_sub, a, b);
}
Extended operator*(Extended a, Extended b) {
  return binary(mpfr_mul, a, b);
}
Extended operator/(Extended a, Extended b) {
  return binary(mpfr_div, a, b);
}

Extended sqrt(Extended x) {
  return unary([](mpfr_ptr r, mpfr_srcptr a) { return mpfr_sqrt(r, a, MPFR_RNDN); }, x);
}

Extended rint(Extended x) {
  // mpfr_rint rounds halves to even with MPFR_RNDN; the result is an integer
  // of at most 64 bits, or the value itself, so it is never subnormal.
  return unary([](mpfr_ptr r, mpfr_srcptr a) { return mpfr_rint(r, a, MPFR_RNDN); }, x);
}

Extended ldexp(Extended x, int exponent) {
  return unary(
      [exponent](mpfr_ptr r, mpfr_srcptr a) { return mpfr_mul_2si(r, a, exponent, MPFR_RNDN); }, x);
}

Extended nextafter(Extended x, Extended toward) {
  if (x.nan() || toward.nan()) return propagateNaN(x, toward);
  if (x == toward) return toward;
  if (x.zero()) {
    const Extended smallest = Extended::ofBits({1, 0});
    return toward < x ? -smallest : smallest;
  }
  // Without the explicit leading bit the magnitudes are consecutive
  // integers, subnormals and normals alike.
  constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
  const ExtendedBits bits = x.bits();
  UnsignedWide key =
      (static_cast<UnsignedWide>(x.biasedExponent()) << 63) | (bits.significand & ~kLeadingBit);
  const bool away = (toward > x) != x.negative();
  key = away ? key + 1 : key - 1;
  const auto biased = static_cast<std::uint16_t>(key >> 63);
  std::uint64_t significand = static_cast<std::uint64_t>(key) & ~kLeadingBit;
  if (biased != 0) significand |= kLeadingBit;
  const std::uint16_t sign = x.negative() ? kExtendedSignBit : 0;
  const Extended next = Extended::ofBits({significand, static_cast<std::uint16_t>(sign | biased)});
  // A step from the largest finite value to infinity overflows, as on the x87.
  if (next.infinite()) flags |= kOverflowFlag;
  return next;
}

Extended extendedFromWide(Wide v) {
  const bool negative = v < 0;
  const UnsignedWide magnitude =
      negative ? 0 - static_cast<UnsignedWide>(v) : static_cast<UnsignedWide>(v);
  const auto high = static_cast<std::uint64_t>(magnitude >> 64);
  const auto low = static_cast<std::uint64_t>(magnitude);
  if (high == 0) return negative ? -Extended(low) : Extended(low);
  // The 128-bit magnitude exactly, then one rounding to 64 bits.
  // The two halves are exact in 128 and 64 bits, and so is their sum.
  Registers& reg = registers();
  setSignificand(reg.wide, high, 64);
  setSignificand(reg.b, low, 0);
  mpfr_add(reg.wide, reg.wide, reg.b, MPFR_RNDN);
  mpfr_set(reg.r, reg.wide, MPFR_RNDN);
  const Extended rounded = store(reg.r);
  return negative ? -rounded : rounded;
}

double roundToDouble(Extended x) {
  if (x.nan()) {
    // The payload's top bits, quiet.
    const std::uint64_t raw = (x.negative() ? std::uint64_t{1} << 63 : 0) |
                              (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) |
                              ((x.bits().significand >> 11) & ((std::uint64_t{1} << 52) - 1));
    return std::bit_cast<double>(raw);
  }
  Registers& reg = registers();
  load(reg.a, x);
  mpfr_clear_flags();
  // Rounded to 53 bits within the extended range first; the double's range
  // is then applied to that result and its rounding direction.
  int rounded = mpfr_set(reg.narrow, reg.a, MPFR_RNDN);
  mpfr_set_emin(kDoubleMinExponent);
  mpfr_set_emax(kDoubleMaxExponent);
  rounded = mpfr_check_range(reg.narrow, rounded, MPFR_RNDN);
  mpfr_subnormalize(reg.narrow, rounded, MPFR_RNDN);
  const double result = mpfr_get_d(reg.narrow, MPFR_RNDN);
  Registers::useExtendedRange();
  collectFlags();
  return result;
}

}  // namespace software
}  // namespace text
