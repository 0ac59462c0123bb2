/*
 * Models extended-precision arithmetic on GMP integers: each operation forms its result exactly,
 * or as a quotient plus a sticky flag, and passes it to roundToExtended, where rounding,
 * subnormals and overflow are decided. fromExtended and toExtended translate between this form and
 * the stored bits. One number can have several significand and exponent pairs, so same()
 * normalizes copies before it compares. Operands of the arithmetic must be finite, as their
 * infinite flag is not consulted.
 */
#include "exact_extended.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <string>

namespace exact {

namespace {

// This is -16382 - 63: the last bit of a subnormal lies 63 places below the smallest normal
// exponent.
constexpr long kSmallestQuantum = -16445;  // exponent of the smallest subnormal
constexpr long kLargestExponent = 16383;   // 2^16384 and beyond overflow
constexpr long kSignificandBits = 64;

// Here and in shiftedRight, bits must not be negative, because it is cast to an unsigned count.
mpz_class shiftedLeft(const mpz_class& z, long bits) {
  mpz_class result;
  mpz_mul_2exp(result.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  return result;
}

mpz_class shiftedRight(const mpz_class& z, long bits) {
  mpz_class result;
  mpz_fdiv_q_2exp(result.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  return result;
}

}  // namespace

// Zero is a case of its own because mpz_sizeinbase returns 1 for it.
long bitLength(const mpz_class& z) {
  return z == 0 ? 0 : static_cast<long>(mpz_sizeinbase(z.get_mpz_t(), 2));
}

Binary roundToExtended(bool negative, const mpz_class& significand, long exponent, bool sticky) {
  Binary result;
  result.negative = negative;
  if (significand == 0) {
    assert(!sticky);
    return result;
  }
  const long p = exponent + bitLength(significand) - 1;
  // The weight of the last kept bit: 63 places below the leading one, but never finer than the
  // smallest subnormal, so tiny values keep fewer bits.
  const long quantum = std::max(p - (kSignificandBits - 1), kSmallestQuantum);
  const long shift = quantum - exponent;
  if (shift <= 0) {
    // With no bits cut off there is no half to compare with, so a nonzero fraction could not be
    // rounded here.
    assert(!sticky);
    result.significand = significand;
    result.exponent = exponent;
  } else {
    mpz_class kept = shiftedRight(significand, shift);
    const mpz_class rest = significand - shiftedLeft(kept, shift);
    const mpz_class half = shiftedLeft(mpz_class(1), shift - 1);
    const bool odd = mpz_odd_p(kept.get_mpz_t()) != 0;
    // The sticky fraction lies below the last bit of rest, so it matters only when rest equals
    // half. For 2^64 + 3 with exponent 0, shift is 1, kept is 2^63 + 1 and rest equals half; kept
    // is odd and goes up, which gives 2^64 + 4.
    if (rest > half || (rest == half && (sticky || odd))) kept += 1;
    result.significand = kept;
    result.exponent = quantum;
  }
  // Tested after rounding, since a carry can raise the exponent: 2^16384 - 2^16319 rounds up to
  // 2^16384 and overflows.
  if (result.significand != 0 &&
      result.exponent + bitLength(result.significand) - 1 > kLargestExponent) {
    result.infinite = true;
    result.significand = 0;
    result.exponent = 0;
  }
  return result;
}

Binary fromExtended(text::Extended x) {
  // The backend's own view of the bits: a byte copy would depend on the
  // machine's byte order and the backend's layout.
  const text::ExtendedBits parts = text::bitsOf(x);
  const std::uint64_t bits = parts.significand;
  const unsigned top = parts.signExponent;
  Binary result;
  result.negative = (top & 0x8000) != 0;
  const long biased = top & 0x7FFF;
  if (biased == 0x7FFF) {
    result.infinite = true;  // NaNs are never modelled
    return result;
  }
  mpz_class significand;
  mpz_import(significand.get_mpz_t(), 1, -1, sizeof bits, 0, 0, &bits);
  result.significand = significand;
  // The significand is read as an integer, hence the extra 63: 1.0 has biased exponent 16383 and
  // becomes 2^63 * 2^-63. Biased exponents 0 and 1 share the quantum -16445.
  result.exponent = biased == 0 ? kSmallestQuantum : biased - 16383 - 63;
  return result;
}

text::Extended toExtended(const Binary& value) {
  std::uint64_t bits = 0;
  unsigned top = value.negative ? 0x8000 : 0;
  if (value.infinite) {
    bits = 0x8000000000000000u;
    top |= 0x7FFF;
  } else if (value.significand != 0) {
    const long p = binaryExponent(value);
    mpz_class significand;
    if (p >= -16382) {
      // Representable values have at most 64 significant bits.
      const long length = bitLength(value.significand);
      assert(length <= 64);
      // The format stores its leading bit, so that bit must land on bit 63. The value 1 gives 2^63
      // with biased exponent 16383.
      significand = shiftedLeft(value.significand, 64 - length);
      top |= static_cast<unsigned>(p + 16383);
    } else {
      // A subnormal keeps biased exponent 0 and counts units of 2^-16445. The right shift loses
      // nothing if the value was already rounded.
      const long shift = value.exponent - kSmallestQuantum;
      significand = shift >= 0 ? shiftedLeft(value.significand, shift)
                               : shiftedRight(value.significand, -shift);
    }
    mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, significand.get_mpz_t());
  }
  return text::fromBits({bits, static_cast<std::uint16_t>(top)});
}

mpq_class rational(const Binary& value) {
  assert(!value.infinite);
  mpq_class result(value.significand);
  if (value.exponent >= 0) {
    mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(value.exponent));
  } else {
    mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(-value.exponent));
  }
  return value.negative ? mpq_class(-result) : result;
}

// The significand made odd (or 0), so that equal values have equal fields.
void normalize(Binary& value) {
  // Zero has no set bit for mpz_scan1 to find.
  if (value.significand == 0) {
    value.exponent = 0;
    return;
  }
  const auto zeros = static_cast<long>(mpz_scan1(value.significand.get_mpz_t(), 0));
  value.significand = shiftedRight(value.significand, zeros);
  value.exponent += zeros;
}

bool same(const Binary& value, text::Extended x) {
  Binary expected = value;
  Binary other = fromExtended(x);
  if (expected.negative != other.negative || expected.infinite != other.infinite) return false;
  if (expected.infinite) return true;
  normalize(expected);
  normalize(other);
  return expected.significand == other.significand && expected.exponent == other.exponent;
}

Binary multiply(const Binary& a, const Binary& b) {
  return roundToExtended(a.negative != b.negative, a.significand * b.significand,
                         a.exponent + b.exponent);
}

Binary divide(const Binary& a, const Binary& b) {
  assert(b.significand != 0);
  // Enough quotient bits that at least two lie below the 64 kept ones; the
  // remainder is the sticky part.
  const long extra = std::max(0L, 66 + bitLength(b.significand) - bitLength(a.significand));
  const mpz_class numerator = shiftedLeft(a.significand, extra);
  const mpz_class quotient = numerator / b.significand;
  const mpz_class remainder = numerator - quotient * b.significand;
  return roundToExtended(a.negative != b.negative, quotient, a.exponent - b.exponent - extra,
                         remainder != 0);
}

Binary add(const Binary& a, const Binary& b) {
  assert(a.negative == b.negative || a.significand == 0 || b.significand == 0);
  // Aligning to the lower exponent keeps both shifts nonnegative and the sum exact.
  const long low = std::min(a.exponent, b.exponent);
  const mpz_class sum =
      shiftedLeft(a.significand, a.exponent - low) + shiftedLeft(b.significand, b.exponent - low);
  return roundToExtended(a.significand != 0 ? a.negative : b.negative, sum, low);
}

mpz_class roundToInteger(const Binary& value) {
  const mpq_class q = rational(value);
  mpz_class floor;
  mpz_fdiv_q(floor.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  // Floor goes towards minus infinity, so the fraction is in [0, 1) for negative values too: -2.5
  // has floor -3 and fraction 1/2, and the odd floor moves up to -2.
  const mpq_class fraction = q - floor;
  const mpq_class half(1, 2);
  if (fraction > half || (fraction == half && mpz_odd_p(floor.get_mpz_t()) != 0)) floor += 1;
  return floor;
}

long binaryExponent(const Binary& value) {
  return value.exponent + bitLength(value.significand) - 1;
}

// k must not be negative. The power is exact before its single rounding.
Binary powerOfTen(long k) {
  mpz_class exactPower;
  mpz_ui_pow_ui(exactPower.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return roundToExtended(false, exactPower, 0);
}

Binary fromInteger(long v) {
  return roundToExtended(v < 0, mpz_class(v < 0 ? -v : v), 0);
}

std::string describe(text::Extended x) {
  // The bits as sign+exponent:significand, so that no float formatting is
  // involved in the messages.
  const text::ExtendedBits bits = text::bitsOf(x);
  char out[32];
  (void)std::snprintf(out, sizeof out, "[%04X:%016llX]", static_cast<unsigned>(bits.signExponent),
                      static_cast<unsigned long long>(bits.significand));
  return out;
}

}  // namespace exact
