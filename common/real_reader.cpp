// The value of a real token.
//
// Syntax: an optional sign that something must follow; digits, optionally
// "." and more digits, optionally "E" or "e", an optional sign and at least
// one digit. Either digit run may be empty, so ".5", "5.", "." and "e5"
// convert (the last two to 0). The digits are accumulated as v = v*10 + digit
// in extended precision (the multiplication and the addition each rounded to
// nearest), then v is scaled by 10^(exponent - fraction digits).
#include <cstdint>

#include "decimal_scaling.h"
#include "io_check.h"
#include "real_text.h"

namespace text {

namespace {

// Written exponents are accumulated up to this magnitude and held there.
// Any exponent from here on, less at most 63 fraction digits, is far beyond
// +-5120, where the value is +infinity or 0 whatever the exact exponent; so
// an exponent of any number of digits gives the result its true value would,
// and the exponent arithmetic cannot overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<Extended> parseReal(std::string_view token) {
  std::size_t at = 0;
  const auto next = [&] { return at < token.size() ? token[at] : '\0'; };

  bool negative = false;
  if (next() == '+' || next() == '-') {
    negative = next() == '-';
    ++at;
    if (at == token.size()) return std::nullopt;
  }

  Extended v = 0;
  const auto accumulate = [&](char digit) {
    v = v * 10;
    v = v + static_cast<Extended>(digit - '0');
  };
  std::int64_t fractionDigits = 0;
  while (isDigit(next())) accumulate(token[at++]);
  if (next() == '.') {
    ++at;
    while (isDigit(next())) {
      accumulate(token[at++]);
      ++fractionDigits;
    }
  }

  std::int64_t written = 0;
  if (next() == 'E' || next() == 'e') {
    ++at;
    bool negativeExponent = false;
    if (next() == '+' || next() == '-') {
      negativeExponent = next() == '-';
      ++at;
    }
    if (!isDigit(next())) return std::nullopt;
    while (isDigit(next())) {
      if (written < kExponentLimit) written = written * 10 + (token[at] - '0');
      ++at;
    }
    if (negativeExponent) written = -written;
  }
  if (at != token.size()) return std::nullopt;

  // |written| < 10^10 and fractionDigits is at most the token length: the
  // difference fits in 64 bits.
  const std::int64_t exponent = written - fractionDigits;
  if (exponent > kLargestDecimalExponent) {
    v = scaleByPowerOfTen(v, kLargestDecimalExponent + 1);
  } else if (exponent < kSmallestDecimalExponent) {
    v = scaleByPowerOfTen(v, kSmallestDecimalExponent - 1);
  } else {
    v = scaleByPowerOfTen(v, static_cast<int>(exponent));
  }
  // A value beyond the extended range ends the run here, at the read.
  checkArithmetic(v);
  return negative ? -v : v;
}

Extended readReal(TextStream& stream) {
  char token[kRealTokenLength];
  const std::size_t length = readToken(stream, token, sizeof token);
  if (length == 0) return 0;
  const std::optional<Extended> value = parseReal({token, length});
  if (!value) {
    setIoError(kInvalidNumber);
    return 0;
  }
  return *value;
}

}  // namespace text
