// The real token syntax and the written forms, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "real_text.h"

namespace {

using text::Extended;

std::string format(Extended x, int w, int d) {
  char out[text::kRealTextCapacity];
  const std::size_t length = text::formatReal(x, w, d, out);
  return {out, length};
}

Extended parsed(const char* token) {
  const text::ParsedReal value = text::parseReal(token);
  EXPECT_EQ(value.outcome, text::RealConversion::converted) << token;
  return value.outcome == text::RealConversion::converted
             ? value.value
             : std::numeric_limits<Extended>::quiet_NaN();
}

struct Written {
  const char* token;  // read with parseReal
  int w;
  int d;
  const char* text;
};

void PrintTo(const Written& c, std::ostream* os) {
  *os << c.token << " " << c.w << ":" << c.d;
}

class WrittenForms : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenForms, TokenReadThenWritten) {
  const Written& c = GetParam();
  EXPECT_EQ(format(parsed(c.token), c.w, c.d), c.text) << c.token << " " << c.w << ":" << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    RoundingAndSign, WrittenForms,
    ::testing::Values(
        // Half up at the wanted digit, after the 18-digit rounding.
        Written{"0.5", 0, 0, "1"}, Written{"1.5", 0, 0, "2"}, Written{"2.5", 0, 0, "3"},
        Written{"-0.5", 0, 0, "-1"}, Written{"0.49", 0, 0, "0"}, Written{"2.675", 0, 2, "2.68"},
        Written{"0.125", 0, 2, "0.13"}, Written{"1", 8, 8, "1.00000000"}, Written{"12", 0, 0, "12"},
        Written{"0", 0, 0, "0"}, Written{"7", 5, 0, "    7"}, Written{"-7.25", 8, 1, "    -7.3"},
        // A carry that adds an integer digit.
        Written{"9.995", 0, 2, "10.00"}, Written{"99.5", 0, 0, "100"},
        Written{"0.9999999999999999995", 0, 2, "1.00"},
        Written{"999999.9999999995", 0, 8, "1000000.00000000"},
        // The sign bit decides the minus.
        Written{"-0", 0, 10, "-0.0000000000"}, Written{"-1e-11", 0, 10, "-0.0000000000"},
        Written{"-0.4", 0, 0, "-0"}, Written{"-0", 0, 0, "-0"},
        // From 10 upward the decimal exponent scales the value first.
        Written{"10", 0, 0, "10"}, Written{"15.99", 0, 1, "16.0"}, Written{"16", 0, 0, "16"},
        Written{"1234567.891", 15, 8, "1234567.89100000"},
        Written{"123456789012345678901234567890", 0, 0, "123456789012345678900000000000"},
        // Just below 2^120 the fixed form has 37 integer digits; from 2^120
        // on, the exponent form with a leading blank.
        Written{"1.3e36", 0, 2, "1300000000000000000000000000000000000.00"},
        Written{"1329227995784915872903807060280344576", 0, 2, " 1.3E+0036"},
        Written{"1e40", 0, 0, " 1.0E+0040"}, Written{"1e40", 15, 2, " 1.000000E+0040"},
        Written{"-1e40", 15, 2, "-1.000000E+0040"},
        Written{"1e40", 40, 2, "               1.00000000000000000E+0040"},
        // Zeros with exponents of 5120 and more keep their sign (audit:
        // these read as infinities before).
        Written{"0e5120", 0, 2, "0.00"}, Written{"-0e99999", 6, 2, " -0.00"}));

TEST(WrittenForms, Limits) {
  // Width is limited to 255 and decimals to 216; the text is never cut.
  EXPECT_EQ(format(1, 1000, 0), std::string(254, ' ') + "1");
  const std::string many = format(1, 0, 1000);
  EXPECT_EQ(many.size(), 2u + 216u);
  EXPECT_EQ(many, "1." + std::string(216, '0'));
  EXPECT_EQ(format(-1.5, -3, 1), "-1.5");
  EXPECT_EQ(format(123.0, 2, 0), "123");
}

TEST(WrittenForms, NotANumberAndInfinities) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  EXPECT_EQ(format(std::numeric_limits<Extended>::quiet_NaN(), 0, 2), "Nan");
  EXPECT_EQ(format(std::numeric_limits<Extended>::quiet_NaN(), 5, 2), "  Nan");
  EXPECT_EQ(format(inf, 0, 2), "+Inf");
  EXPECT_EQ(format(-inf, 8, 8), "    -Inf");
}

TEST(WrittenForms, NegativeDecimalsGiveTheExponentForm) {
  EXPECT_EQ(format(0, 0, -1), " 0.0E+0000");
  EXPECT_EQ(format(-0.0, 12, -1), "-0.000E+0000");
  EXPECT_EQ(format(1.5, 0, -1), " 1.5E+0000");
  EXPECT_EQ(format(0.015, 10, -1), " 1.5E-0002");
}

struct Token {
  const char* token;
  std::optional<Extended> value;  // nothing: a syntax error
};

void PrintTo(const Token& c, std::ostream* os) {
  *os << c.token;
}

class RealTokens : public ::testing::TestWithParam<Token> {};

TEST_P(RealTokens, ConvertOrNot) {
  const Token& c = GetParam();
  const text::ParsedReal parsed = text::parseReal(c.token);
  ASSERT_EQ(parsed.outcome,
            c.value ? text::RealConversion::converted : text::RealConversion::syntaxError)
      << c.token;
  if (!c.value) return;
  EXPECT_EQ(parsed.value, *c.value) << c.token;
  EXPECT_EQ(text::signbit(parsed.value), text::signbit(*c.value)) << c.token;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, RealTokens,
    ::testing::Values(
        Token{"1e3", 1000}, Token{"1E+3", 1000}, Token{"1e-0", 1}, Token{".5", 0.5}, Token{"5.", 5},
        Token{"-0", -0.0}, Token{"+0", 0}, Token{"-.0e7", -0.0}, Token{".", 0}, Token{"e5", 0},
        Token{"-e5", -0.0}, Token{"+.", 0}, Token{"007.500", 7.5}, Token{"-12.25E2", -1225},
        Token{"1e0000000000000000000003", 1000}, Token{"1e", std::nullopt},
        Token{"e", std::nullopt}, Token{"1,5", std::nullopt}, Token{"1..2", std::nullopt},
        Token{"+", std::nullopt}, Token{"-", std::nullopt}, Token{"--1", std::nullopt},
        Token{"1e+", std::nullopt}, Token{"1e3.5", std::nullopt}, Token{"1.2.3", std::nullopt},
        Token{"0x10", std::nullopt}, Token{"$10", std::nullopt}, Token{"1 ", std::nullopt},
        Token{"inf", std::nullopt}, Token{"nan", std::nullopt}, Token{"1d3", std::nullopt},
        Token{"1e3e3", std::nullopt}, Token{"+-1", std::nullopt},
        // A zero with an exponent of 5120 or more is a zero with the
        // token's sign (audit: it read as an infinity); exponents of -5120
        // and less give 0 whatever the digits; longer exponents behave like
        // their value.
        Token{"0e5120", 0}, Token{"-0e5120", -0.0}, Token{"000.000e99999", 0},
        Token{"-.e2147483648", -0.0}, Token{"1e-5120", 0}, Token{"-9e-5120", -0.0},
        Token{"10e-5120", 0}, Token{"1e-99999999999999999999999999999", 0},
        Token{"1e-2147483649", 0}));

TEST(RealTokens, ScaledByTheTables) {
  // 0.1 is 1 divided by 10, correctly rounded; one operation.
  EXPECT_EQ(parsed("0.1"), text::Extended{1.0} / 10);
  EXPECT_EQ(parsed("2.675"), text::Extended{2675.0} / 1000);
  // Just inside the exponent limits the tables scale the value.
  EXPECT_EQ(parsed("1e-5119"), 0);  // below the smallest subnormal
  EXPECT_GT(parsed("1e-4950"), 0);
  EXPECT_TRUE(text::isfinite(parsed("1.1897e4932")));
}

TEST(RealTokens, BeyondTheExtendedRange) {
  // Any digit other than 0 with a decimal exponent of 5120 or more is beyond
  // the range like 1e4933 (audit: these read as infinities, whatever the
  // digits).
  for (const char* token :
       {"1.1898e4932", "1e4933", "-1e5119", "123456789e5111", "1e5120", "-1e5120", "0.1e5121",
        "0.0001e5123", "1e99999999999999999999999999999", "1e2147483648", "-0001e5120"}) {
    text::resetArithmetic();
    EXPECT_EQ(text::parseReal(token).outcome, text::RealConversion::beyondRange) << token;
  }
  text::resetArithmetic();
}

}  // namespace
