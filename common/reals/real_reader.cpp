// The value of a real token.
//
// Syntax: an optional sign that something must follow; digits, optionally
// "." and more digits, optionally "E" or "e", an optional sign and at least
// one digit. Either digit run may be empty, so ".5", "5.", "." and "e5"
// convert (the last two to 0). The digits are accumulated as v = v*10 + digit
// in extended precision (the multiplication and the addition each rounded to
// nearest), then v is scaled by 10^(exponent - fraction digits).
//
// From a decimal exponent of 5120 up the value is beyond the extended range
// unless every digit is 0: such a token is an overflow like 1e4933, not
// +infinity, and a zero keeps its sign. From -5120 down the value is 0.
#include <cmath>
#include <cstdint>

#include "arithmetic.h"
#include "decimal_scaling.h"
#include "pending_io.h"
#include "real_text.h"

namespace text {

namespace {

// Written exponents are accumulated up to this magnitude and held there.
// Any exponent from here on, less at most 63 fraction digits, is far beyond
// +-5120, where the outcome no longer depends on the exact exponent; so an
// exponent of any number of digits gives the outcome its true value would,
// and the exponent arithmetic cannot overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

ParsedReal parseReal(std::string_view token) {
  constexpr ParsedReal kSyntaxError{RealConversion::syntaxError, 0};
  std::size_t at = 0;
  const auto next = [&] { return at < token.size() ? token[at] : '\0'; };

  bool negative = false;
  if (next() == '+' || next() == '-') {
    negative = next() == '-';
    ++at;
    if (at == token.size()) return kSyntaxError;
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
    if (!isDigit(next())) return kSyntaxError;
    while (isDigit(next())) {
      if (written < kExponentLimit) written = written * 10 + (token[at] - '0');
      ++at;
    }
    if (negativeExponent) written = -written;
  }
  if (at != token.size()) return kSyntaxError;

  // |written| < 10^10 and fractionDigits is at most the token length: the
  // difference fits in 64 bits.
  const std::int64_t exponent = written - fractionDigits;
  if (exponent > kLargestDecimalExponent) {
    // v is 0 exactly when every digit is 0: a digit other than 0 makes it 1
    // or more, and 64 characters cannot take it to +infinity.
    if (v != 0) return {RealConversion::beyondRange, 0};
  } else if (exponent < kSmallestDecimalExponent) {
    v = 0;
  } else {
    // v is finite, so an infinite result is an overflow of the scaling.
    v = scaleByPowerOfTen(v, static_cast<int>(exponent));
    if (isinf(v)) return {RealConversion::beyondRange, 0};
  }
  return {RealConversion::converted, negative ? -v : v};
}

Extended readReal(TextStream& stream) {
  char token[kRealTokenLength];
  const std::size_t length = readToken(stream, token, sizeof token);
  if (length == 0) return 0;
  const ParsedReal parsed = parseReal({token, length});
  switch (parsed.outcome) {
    case RealConversion::converted:
      return parsed.value;
    case RealConversion::syntaxError:
      setIoError(kInvalidNumber);
      return 0;
    case RealConversion::beyondRange:
      break;
  }
  // A value beyond the extended range ends the run here, at the read.
  raiseOverflow();
}

}  // namespace text
