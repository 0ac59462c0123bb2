// The reader and the writer against exact models, over many random and
// boundary values:
// - the procedures carried out on the exact model (reference_forms.h), bit
//   for bit and byte for byte;
// - for short tokens, the single correctly rounded value of the decimal;
// - for values whose 18 digits are exact, the exact decimal expansion
//   rounded half up at the last written digit;
// - for every fixed-form text, its distance from the value.
// REAL_ORACLE_ROUNDS=<n> multiplies the random counts for a longer run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact_extended.h"
#include "quiet_reports.h"
#include "real_text.h"
#include "reference_forms.h"
#include "report.h"

namespace {

using text::Extended;

long rounds() {
  const char* setting = std::getenv("REAL_ORACLE_ROUNDS");
  const long value = setting != nullptr ? std::strtol(setting, nullptr, 10) : 1;
  return value > 0 ? value : 1;
}

std::string format(Extended x, int w, int d) {
  char out[text::kRealTextCapacity];
  const std::size_t length = text::formatReal(x, w, d, out);
  return {out, length};
}

class RealOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    text::setProgramTraits(text::kExceptionToStdErr);
    text::resetArithmetic();
  }
  void TearDown() override { text::resetArithmetic(); }

  std::mt19937_64 random_{20240613};

  long uniform(long low, long high) {
    return std::uniform_int_distribution<long>(low, high)(random_);
  }

  std::string digits(long count) {
    // Runs of 9s and 0s make carries and exact zeros likely.
    const long style = uniform(0, 3);
    std::string result;
    for (long i = 0; i < count; ++i) {
      if (style == 1) {
        result += '9';
      } else if (style == 2 && uniform(0, 3) != 0) {
        result += '0';
      } else {
        result += static_cast<char>('0' + uniform(0, 9));
      }
    }
    return result;
  }

  long exponent() {
    switch (uniform(0, 4)) {
      case 0:
        return uniform(-30, 30);
      case 1:
        return uniform(-400, 400);
      case 2:
        return uniform(-5200, 5200);
      case 3:
        return (uniform(0, 1) ? 1 : -1) * uniform(4900, 4960);
      default:
        return (uniform(0, 1) ? 1 : -1) * uniform(5100, 5130);
    }
  }

  reference::TokenParts randomToken() {
    reference::TokenParts parts;
    parts.negative = uniform(0, 1) == 1;
    const long total = uniform(0, 45);
    const long before = uniform(0, total);
    parts.integerDigits = digits(before);
    parts.fractionDigits = digits(total - before);
    parts.exponent = uniform(0, 5) == 0 ? 0 : exponent();
    return parts;
  }

  std::string tokenText(const reference::TokenParts& parts) {
    std::string token = parts.negative ? "-" : (uniform(0, 3) == 0 ? "+" : "");
    token += parts.integerDigits;
    if (!parts.fractionDigits.empty() || uniform(0, 3) == 0) token += "." + parts.fractionDigits;
    if (parts.exponent != 0 || uniform(0, 3) == 0) {
      token += uniform(0, 1) ? "e" : "E";
      if (parts.exponent < 0) {
        token += "-";
      } else if (uniform(0, 1)) {
        token += "+";
      }
      token += std::to_string(parts.exponent < 0 ? -parts.exponent : parts.exponent);
    }
    if (token.empty() || token == "+" || token == "-") token += ".";
    return token;
  }

  // A 64-bit value as GMP's integer, whatever the width of unsigned long.
  static mpz_class integer(std::uint64_t v) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), 1, -1, sizeof v, 0, 0, &v);
    return z;
  }

  Extended randomBits(bool subnormal) {
    exact::Binary value;
    value.negative = uniform(0, 1) == 1;
    const std::uint64_t high = std::uniform_int_distribution<std::uint64_t>()(random_);
    if (subnormal) {
      value.significand = integer(high >> uniform(1, 63));
      value.exponent = -16445;
    } else {
      value.significand = integer(high | (std::uint64_t{1} << 63));
      value.exponent = uniform(-16382, 16383) - 63;
    }
    return exact::toExtended(value);
  }

  Extended randomModerate() {
    exact::Binary value;
    value.negative = uniform(0, 1) == 1;
    value.significand =
        integer(std::uniform_int_distribution<std::uint64_t>()(random_) | (std::uint64_t{1} << 63));
    value.exponent = uniform(-80, 125) - 63;
    return exact::toExtended(value);
  }
};

// The formats the programs use, the exponent form at several widths, and
// one random width and decimals.
struct Format {
  int w;
  int d;
};
constexpr Format kProgramFormats[] = {{0, 0},  {0, 2},  {8, 8},   {10, 10},
                                      {15, 8}, {0, -1}, {26, -1}, {40, 3}};

TEST_F(RealOracle, ReaderFollowsTheProcedureBitForBit) {
  long compared = 0;
  long overflows = 0;
  for (long i = 0; i < 15000 * rounds(); ++i) {
    const reference::TokenParts parts = randomToken();
    const std::string token = tokenText(parts);
    const std::optional<exact::Binary> expected = reference::readValue(parts);
    const text::ParsedReal parsed = text::parseReal(token);
    if (parsed.outcome == text::RealConversion::beyondRange) {
      ASSERT_FALSE(expected.has_value()) << token << " is beyond the range";
      text::resetArithmetic();
      ++overflows;
    } else {
      ASSERT_EQ(parsed.outcome, text::RealConversion::converted) << token;
      ASSERT_TRUE(expected.has_value()) << token << " should overflow";
      ASSERT_TRUE(exact::same(*expected, parsed.value))
          << token << " gave " << exact::describe(parsed.value);
    }
    ++compared;
  }
  std::printf("[reader] %ld tokens compared with the stepwise model (%ld overflows)\n", compared,
              overflows);
}

TEST_F(RealOracle, ShortTokensAreCorrectlyRounded) {
  // Up to 19 digits (the accumulation is exact) and a decimal exponent of
  // at most 27 in size (one table factor, exact): the result is the one
  // rounding of the exact decimal value.
  long compared = 0;
  for (long i = 0; i < 40000 * rounds(); ++i) {
    const long count = uniform(1, 19);
    std::string all = digits(count);
    if (count == 19 && all > "1844674407370955161") all[0] = '1';
    const long n = uniform(-27, 27);
    const long point = uniform(0, count);
    const std::string token =
        all.substr(0, point) + "." + all.substr(point) + "e" + std::to_string(n + count - point);
    mpz_class magnitude(all, 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    const exact::Binary expected = n < 0
                                       ? exact::divide(exact::roundToExtended(false, magnitude, 0),
                                                       exact::roundToExtended(false, power, 0))
                                       : exact::roundToExtended(false, magnitude * power, 0);
    const text::ParsedReal parsed = text::parseReal(token);
    ASSERT_EQ(parsed.outcome, text::RealConversion::converted) << token;
    ASSERT_TRUE(exact::same(expected, parsed.value))
        << token << " gave " << exact::describe(parsed.value);
    ++compared;
  }
  std::printf("[reader] %ld short tokens compared with the correctly rounded value\n", compared);
}

TEST_F(RealOracle, WriterFollowsTheProcedureByteForByte) {
  std::vector<Extended> values = {0.0,
                                  -0.0,
                                  0.5,
                                  0.125,
                                  text::Extended{1.0} / 3,
                                  text::Extended{2.0} / 3,
                                  std::numeric_limits<Extended>::max(),
                                  std::numeric_limits<Extended>::min(),
                                  std::numeric_limits<Extended>::denorm_min(),
                                  0x1p120,
                                  text::nextafter(0x1p120, 0.0),
                                  text::nextafter(0x1p120, 1e40)};
  for (const char* token :
       {"9.995", "99.5", "0.9999999999999999995", "2.675", "1.3e36", "999999.9999999995",
        "0.99999999995", "9.9999999995", "99999999.999999995", "1e-11", "4.9999999999999999e-9"}) {
    values.push_back(text::parseReal(token).value);
  }
  // Powers of ten and their neighbours across the whole range.
  for (long k = -4951; k <= 4932; k += uniform(1, 12)) {
    const Extended power = exact::toExtended(reference::scale(exact::fromInteger(1), k));
    if (power == 0 || text::isinf(power)) continue;
    values.push_back(power);
    values.push_back(text::nextafter(power, 0.0));
    values.push_back(text::nextafter(power, std::numeric_limits<Extended>::infinity()));
  }
  // Powers of two and their neighbours.
  for (int p = -16445; p <= 16383; p += static_cast<int>(uniform(1, 80))) {
    const Extended power = text::ldexp(1.0, p);
    values.push_back(power);
    values.push_back(text::nextafter(power, 0.0));
  }
  // Halves at the written digit and their neighbours: m.5 * 10^-d.
  for (int i = 0; i < 2000; ++i) {
    const int d = static_cast<int>(std::vector<int>{0, 2, 8, 10}[static_cast<std::size_t>(i % 4)]);
    const std::string token = std::to_string(uniform(0, 99999999)) + "5e-" + std::to_string(d + 1);
    const Extended half = text::parseReal(token).value;
    values.push_back(half);
    values.push_back(text::nextafter(half, 0.0));
    values.push_back(text::nextafter(half, 1e30));
  }
  // Values whose y * 10^17 rounds to exactly half an integer: the 18-digit
  // rounding takes the even neighbour.
  long ties = 0;
  for (int i = 0; i < 4000 && ties < 300; ++i) {
    const mpz_class target =
        mpz_class(static_cast<unsigned long>(uniform(100000000, 999999999))) * 1000000000 +
        uniform(0, 999999999);
    const exact::Binary y =
        exact::divide(exact::roundToExtended(false, 2 * target + 1, -1), reference::tablePower(17));
    for (int step = -2; step <= 2; ++step) {
      Extended candidate = exact::toExtended(y);
      for (int s = 0; s < (step < 0 ? -step : step); ++s) {
        candidate = text::nextafter(candidate, step < 0 ? 0.0 : 100.0);
      }
      const exact::Binary product =
          exact::multiply(exact::fromExtended(candidate), reference::tablePower(17));
      const mpq_class value = exact::rational(product);
      if (value.get_den() == 2) {
        values.push_back(candidate);
        ++ties;
      }
    }
  }
  EXPECT_GT(ties, 10);
  for (long i = 0; i < 4000 * rounds(); ++i) {
    values.push_back(randomBits(i % 10 == 0));
    values.push_back(randomModerate());
  }

  long compared = 0;
  for (const Extended x : values) {
    for (const Extended signed_ : {x, -x}) {
      for (const Format& f : kProgramFormats) {
        const std::string expected = reference::writeText(signed_, f.w, f.d);
        ASSERT_EQ(format(signed_, f.w, f.d), expected)
            << exact::describe(signed_) << " " << f.w << ":" << f.d;
        ++compared;
      }
      const int w = static_cast<int>(uniform(-5, 300));
      const int d = static_cast<int>(uniform(-3, 230));
      ASSERT_EQ(format(signed_, w, d), reference::writeText(signed_, w, d))
          << exact::describe(signed_) << " " << w << ":" << d;
      ++compared;
    }
  }
  std::printf("[writer] %zu values, %ld texts compared with the stepwise model (%ld ties)\n",
              values.size() * 2, compared, ties);
}

// The exact value of a fixed-form text.
mpq_class valueOfText(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  const bool negative = text[at] == '-';
  if (negative) ++at;
  const std::size_t point = text.find('.', at);
  std::string digits = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
  std::size_t decimals = 0;
  if (point != std::string::npos) {
    decimals = text.size() - point - 1;
    digits += text.substr(point + 1);
  }
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, decimals);
  mpq_class value(mpz_class(digits, 10), scale);
  value.canonicalize();
  return negative ? mpq_class(-value) : value;
}

TEST_F(RealOracle, ExactDecimalsAreRoundedHalfUp) {
  // x = N / 2^j with N * 5^17 < 2^64 and j <= 17: x * 10^17 is an integer
  // that the extended format holds exactly, so the 18 digits are exact and
  // the text is the exact decimal of x rounded half up at the last digit.
  long compared = 0;
  const int decimals[] = {0, 2, 8, 10, 17, 20};
  for (long j = 0; j <= 17; ++j) {
    for (long n = 0; n < 24178 && n < (10L << j); ++n) {
      if (n > 1000 && n % 13 != 0) continue;
      const Extended x = text::ldexp(static_cast<Extended>(n), static_cast<int>(-j));
      const mpq_class exactValue(mpz_class(n), mpz_class(1) << static_cast<unsigned>(j));
      for (const int d : decimals) {
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(d));
        const mpq_class scaled = exactValue * power;
        mpz_class floor;
        mpz_fdiv_q(floor.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
        if (scaled - floor >= mpq_class(1, 2)) floor += 1;
        mpq_class expected(floor, power);
        expected.canonicalize();
        for (const Extended signed_ : {x, -x}) {
          const std::string text = format(signed_, 0, d);
          const mpq_class wanted =
              signed_ < 0 || text::signbit(signed_) ? mpq_class(-expected) : expected;
          ASSERT_EQ(valueOfText(text), wanted) << text << " for " << n << "/2^" << j << " " << d;
          ASSERT_EQ(text.find('.') == std::string::npos, d == 0) << text;
          ASSERT_EQ(text[0] == '-', signed_ < 0 || (n == 0 && text::signbit(signed_))) << text;
          ++compared;
        }
      }
    }
  }
  std::printf("[writer] %ld texts compared with the exact decimal expansion\n", compared);
}

TEST_F(RealOracle, FixedFormsLieCloseToTheirValue) {
  // Whatever the value below 2^120: the text differs from it by at most half
  // a unit of the last decimal plus the 18-digit rounding and the scaling
  // (well below 10^-16 of the value).
  long compared = 0;
  for (long i = 0; i < 8000 * rounds(); ++i) {
    const Extended x = randomModerate();
    if (text::fabs(x) >= 0x1p120) continue;
    const exact::Binary model = exact::fromExtended(x);
    for (const Format& f : kProgramFormats) {
      if (f.d < 0) continue;
      const std::string text = format(x, f.w, f.d);
      mpz_class power;
      mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(f.d));
      const mpq_class error = abs(valueOfText(text) - exact::rational(model));
      const mpq_class bound =
          mpq_class(1, 2) / power +
          abs(exact::rational(model)) / mpq_class(mpz_class("10000000000000000"));
      ASSERT_LE(error, bound) << text << " for " << exact::describe(x);
      ++compared;
    }
  }
  std::printf("[writer] %ld fixed-form texts checked against their value\n", compared);
}

}  // namespace
