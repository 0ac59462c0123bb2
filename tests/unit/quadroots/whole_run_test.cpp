// Whole runs of quadroots in this process: its row of the runs that the
// programs on standard input share, and every small equation against exact
// arithmetic.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>

#include "quadroots.h"
#include "standard_input_runs.h"

namespace {

TEST(QuadrootsRun, ReadsOneMoreLineAndEndsWithTheInput) {
  wholerun::expectStandardInputRuns(quadroots::programMain, "quadroots");
}

// --- the answer line from exact arithmetic ---

// |numerator / denominator| rounded half up to 2 decimals.
std::string hundredths(const mpz_class& numerator, const mpz_class& denominator, bool negative) {
  const mpz_class q = (200 * abs(numerator) + abs(denominator)) / (2 * abs(denominator));
  const mpz_class whole = q / 100, cents = q % 100;
  std::string text = negative ? "-" : "";
  text.append(whole.get_str()).append(cents < 10 ? ".0" : ".").append(cents.get_str());
  return text;
}

// (-b + sign * sqrt(d)) / (2a) with 2 decimals.
std::string rootText(long a, long b, long d, int sign) {
  const mpz_class root = sqrt(mpz_class(d));
  if (root * root == d) {
    const mpz_class numerator = -b + sign * root;
    // x - x is +0, and the division by 2a gives it the sign of a.
    if (numerator == 0) return hundredths(0, 1, a < 0);
    return hundredths(numerator, 2 * a, (numerator < 0) != (a < 0));
  }
  // sqrt(d) to 30 decimals decides the rounding: no root of these equations
  // lies that close to a half hundredth.
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, 30);
  const mpz_class numerator = -b * scale + sign * sqrt(d * scale * scale);
  return hundredths(numerator, 2 * a * scale, (numerator < 0) != (a < 0));
}

std::string exactAnswerLine(long a, long b, long c) {
  if (a == 0) {
    if (b == 0) return "-1";
    // (-c) / b: for c = 0 the quotient of -0 has the opposite sign of b.
    if (c == 0) return "1 " + hundredths(0, 1, b > 0);
    return "1 " + hundredths(-c, b, (-c < 0) != (b < 0));
  }
  const long d = b * b - 4 * a * c;
  if (d < 0) return "0";
  if (d == 0) return "3 " + rootText(a, b, 0, 1);
  const int lower = a < 0 ? 1 : -1;
  return "2 " + rootText(a, b, d, lower) + " " + rootText(a, b, d, -lower);
}

// Every equation with integer coefficients in [-6, 6], read, solved and
// written by the program, against the answer line from exact arithmetic:
// the codes, the order of the roots, their two decimals and the signs of
// zero all agree.
TEST(QuadrootsRun, AnswerLinesAgreeWithExactArithmetic) {
  for (long a = -6; a <= 6; ++a) {
    for (long b = -6; b <= 6; ++b) {
      for (long c = -6; c <= 6; ++c) {
        const std::string input =
            std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
        const wholerun::CapturedRun run = wholerun::runCapturing(quadroots::programMain, input);
        ASSERT_EQ(run.exitCode, 0) << input;
        EXPECT_EQ(run.output, "\r\n" + exactAnswerLine(a, b, c) + "\r\n") << input;
      }
    }
  }
}

}  // namespace
