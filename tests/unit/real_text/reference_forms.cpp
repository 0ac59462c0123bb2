/*
 * Turns split number tokens into values and values into text. Reading gathers all digits into one
 * value and scales it once by a power of ten. Writing brings larger values down to one or two
 * digits before the point, takes 18 decimals places' worth of digits and lays them out in fixed or
 * exponent form. Steps round as they go, so their order shapes the result.
 */
#include "reference_forms.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace reference {

namespace {

constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 216;

// Stands for scaled * 10^exponent, up to rounding. After decimalExponent a nonzero scaled lies
// from 1 to below 16, so exponent can be one too low: 1000 becomes exponent 2, scaled 10.
struct Decimal {
  long exponent;
  exact::Binary scaled;
};

// floor(p * 19728 / 65536), computed with GMP's floor division.
long decimalStep(long p) {
  mpz_class product = mpz_class(p) * 19728;
  mpz_class quotient;
  // Truncation would turn p = -1 into 0 and stop the scaling below 1; floor gives -1, so 0.5
  // becomes 5 with exponent -1.
  mpz_fdiv_q_ui(quotient.get_mpz_t(), product.get_mpz_t(), 65536);
  return quotient.get_si();
}

Decimal decimalExponent(const exact::Binary& y) {
  Decimal result{0, y};
  if (y.significand == 0) return result;
  for (;;) {
    const long k = decimalStep(exact::binaryExponent(result.scaled));
    if (k == 0) return result;
    result.scaled = scale(result.scaled, -k);
    result.exponent += k;
  }
}

std::string zeroPadded(const mpz_class& value, std::size_t width) {
  std::string digits = value.get_str();
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The guard followed by n digits.
std::string digitString(const exact::Binary& y, int n) {
  const mpz_class g = exact::roundToInteger(exact::multiply(y, tablePower(17)));
  const std::string all = zeroPadded(g, 19);  // guard and 18 digits
  if (all.size() != 19) return "?" + all;     // g beyond 2 * 10^18: never expected
  if (n >= 18) return all + std::string(static_cast<std::size_t>(n - 18), '0');
  std::string kept = all.substr(0, static_cast<std::size_t>(n) + 1);
  // Only the next digit decides, half up, and a carry may reach the guard: 9.96 with n = 2 goes
  // from 099 to 100.
  if (all[static_cast<std::size_t>(n) + 1] >= '5') {
    kept = zeroPadded(mpz_class(kept, 10) + 1, kept.size());
  }
  return kept;
}

std::string fixedText(const Decimal& decimal, int d, bool negative) {
  int integerDigits = static_cast<int>(decimal.exponent) + 1;
  std::string digits = digitString(decimal.scaled, integerDigits + d);
  // A guard of 1 adds a digit before the point and leaves d decimals: 9.96 with d = 1 gives 10.0.
  if (digits[0] == '1') {
    ++integerDigits;
  } else {
    digits.erase(0, 1);
  }
  std::string result = negative ? "-" : "";
  result += digits.substr(0, static_cast<std::size_t>(integerDigits));
  if (d > 0) {
    result.append(1, '.');
    result.append(digits, static_cast<std::size_t>(integerDigits));
  }
  return result;
}

std::string exponentText(const Decimal& decimal, int w, bool negative) {
  // Sign, point, E, exponent sign and four exponent digits take 8 places, so width 15 leaves 7
  // digits.
  const int n = std::clamp(w - 8, 2, 18);
  std::string digits = digitString(decimal.scaled, n);
  long e = decimal.exponent;
  if (digits[0] == '1') {
    ++e;
  } else {
    digits.erase(0, 1);
  }
  // Matters when the guard was kept: the surplus last digit is cut without rounding again.
  digits.resize(static_cast<std::size_t>(n));
  std::string result = negative ? "-" : " ";
  result.append(digits, 0, 1);
  result.append(1, '.');
  result.append(digits, 1);
  result.append(1, 'E');
  result.append(1, e < 0 ? '-' : '+');
  result += zeroPadded(mpz_class(e < 0 ? -e : e), 4);
  return result;
}

}  // namespace

const exact::Binary& tablePower(long k) {
  static std::map<long, exact::Binary> powers;
  auto found = powers.find(k);
  if (found == powers.end()) found = powers.emplace(k, exact::powerOfTen(k)).first;
  return found->second;
}

exact::Binary scale(const exact::Binary& y, long n) {
  if (n >= 5120) return exact::Binary{false, true, 0, 0};
  if (n <= -5120) return exact::Binary{false, false, 0, 0};
  const long m = n < 0 ? -n : n;
  exact::Binary result = y;
  const auto apply = [&](long power) {
    result = n < 0 ? exact::divide(result, tablePower(power))
                   : exact::multiply(result, tablePower(power));
  };
  // Splits the exponent into a part below 32, a multiple of 32 below 512 and a multiple of 512:
  // 1000 is 8 + 480 + 512.
  apply(m % 32);
  if ((m / 32) % 16 != 0) apply(32 * ((m / 32) % 16));
  if (m / 512 != 0) apply(512 * (m / 512));
  return result;
}

std::optional<exact::Binary> readValue(const TokenParts& parts) {
  exact::Binary v;
  const exact::Binary ten = exact::fromInteger(10);
  for (const char digit : parts.integerDigits + parts.fractionDigits) {
    v = exact::multiply(v, ten);
    v = exact::add(v, exact::fromInteger(digit - '0'));
  }
  // 12.5e3 gathers 125 and gets n = 3 - 1 = 2.
  const long n = parts.exponent - static_cast<long>(parts.fractionDigits.size());
  if (n >= 5120) {
    // Beyond the range unless every digit is 0; a zero keeps its sign.
    if (v.significand != 0) return std::nullopt;
  } else {
    v = scale(v, n);
    if (v.infinite) return std::nullopt;  // overflow
  }
  v.negative = parts.negative;
  return v;
}

std::string writeText(text::Extended x, int w, int d) {
  w = std::clamp(w, 0, kMaxWidth);
  d = std::min(d, kMaxDecimals);
  std::string body;
  if (text::isnan(x)) {
    body = "Nan";
  } else {
    exact::Binary a = exact::fromExtended(x);
    const bool negative = a.negative;
    a.negative = false;
    if (a.infinite) {
      body = negative ? "-Inf" : "+Inf";
    } else if (d < 0) {
      body = exponentText(decimalExponent(a), w, negative);
    } else if (a.significand == 0 || exact::binaryExponent(a) < 3 ||
               (exact::binaryExponent(a) == 3 && exact::rational(a) < 10)) {
      // Below 10 the value stays unscaled with exponent 0, which keeps leading zeros: 0.05 with d
      // = 2 gives 005, then 0.05.
      body = fixedText({0, a}, d, negative);
    } else if (const Decimal decimal = decimalExponent(a); decimal.exponent > 35) {
      // Tests the exponent before a guard can raise it: 1e36 has 35 here and stays in fixed form.
      body = exponentText(decimal, w, negative);
    } else {
      body = fixedText(decimal, d, negative);
    }
  }
  if (static_cast<int>(body.size()) < w)
    body.insert(0, static_cast<std::size_t>(w) - body.size(), ' ');
  return body;
}

}  // namespace reference
