/*
 * Checks integer parsing and formatting against tables of expected results. Decimal tokens must
 * fit the signed 32-bit range, while hexadecimal ones may fill all 32 bits and are read as two's
 * complement, so $FFFFFFFF is -1. The second argument of parseInteger decides whether a sign may
 * precede a hexadecimal prefix.
 */
#include "integer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using text::parseInteger;

struct TokenCase {
  const char* token;
  bool converts;
  // Compared only when converts is true; rejected tokens carry a 0 that is not read.
  std::int32_t value;
};

TEST(ParseInteger, AcceptsAndRejectsTokens) {
  const TokenCase table[] = {
      {"0", true, 0},
      {"007", true, 7},
      {"-0", true, 0},
      {"+42", true, 42},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"00000000000000000000002147483647", true, INT_MAX},
      {"$1F", true, 31},
      {"0x1f", true, 31},
      {"0X1F", true, 31},
      {"x1F", true, 31},
      {"X1f", true, 31},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT_MIN},
      {"$7FFFFFFF", true, INT_MAX},
      {"$0000000000000001", true, 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1.5", false, 0},
      {"12abc", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"$", false, 0},
      {"$123456789", false, 0},
      {"$G", false, 0},
      {"0x-1", false, 0},
      {"$+1", false, 0},
      {"1 2", false, 0},
      {"99999999999999999999999999999999", false, 0},
  };
  for (const TokenCase& c : table) {
    SCOPED_TRACE(c.token);
    const auto value = parseInteger(c.token, true);
    // Ends the test on a mismatch, so the dereference below cannot meet an empty result.
    ASSERT_EQ(value.has_value(), c.converts);
    if (c.converts) {
      EXPECT_EQ(*value, c.value);
    }
  }
}

TEST(ParseInteger, SignedHexadecimalFollowsTheProgramsSetting) {
  EXPECT_EQ(parseInteger("-$10", true), -16);
  EXPECT_EQ(parseInteger("+0x1", true), 1);
  // Negation wraps modulo 2^32: 0x80000000 is its own negative.
  EXPECT_EQ(parseInteger("-$80000000", true), INT_MIN);
  // The digits give -1 first, which the sign turns into 1.
  EXPECT_EQ(parseInteger("-$FFFFFFFF", true), 1);
  EXPECT_FALSE(parseInteger("-$10", false));
  EXPECT_FALSE(parseInteger("+0x1", false));
  EXPECT_EQ(parseInteger("$10", false), 16);
  EXPECT_EQ(parseInteger("-10", false), -10);
}

TEST(FormatInteger, ShortestDecimalText) {
  const std::pair<std::int64_t, const char*> table[] = {
      {0, "0"},
      {-1, "-1"},
      {1234567890, "1234567890"},
      {INT_MIN, "-2147483648"},
      {INT64_MIN, "-9223372036854775808"},
      {INT64_MAX, "9223372036854775807"},
  };
  for (const auto& [value, expected] : table) {
    // INT64_MIN takes 20 characters, a sign and 19 digits.
    char out[21];
    EXPECT_EQ(std::string(out, text::formatInteger(value, out)), expected);
  }
}

}  // namespace
