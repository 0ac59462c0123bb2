#include "solve.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

using quadroots::Answer;
using quadroots::Code;

struct Equation {
  double a, b, c;
  Code code;
  int rootCount;
  double roots[2];
};

// Roots are compared as doubles, the sign of zero included.
void expectAnswer(const Equation& e) {
  const Answer answer = quadroots::solve(e.a, e.b, e.c);
  const std::string where =
      std::to_string(e.a) + " " + std::to_string(e.b) + " " + std::to_string(e.c);
  ASSERT_EQ(answer.code, e.code) << where;
  ASSERT_EQ(answer.rootCount, e.rootCount) << where;
  for (int i = 0; i < e.rootCount; ++i) {
    EXPECT_EQ(answer.roots[i], e.roots[i]) << where << " root " << i;
    EXPECT_EQ(text::signbit(answer.roots[i]), text::signbit(e.roots[i])) << where << " root " << i;
  }
}

TEST(Solve, Cases) {
  const Equation equations[] = {
      {1, -3, 2, Code::twoRoots, 2, {1, 2}},    {2, -7, 3, Code::twoRoots, 2, {0.5, 3}},
      {-1, 0, 1, Code::twoRoots, 2, {-1, 1}},  // a < 0: x1 is the smaller root
      {-1, 0, -1, Code::noRoot, 0, {}},         {1, 0, 1, Code::noRoot, 0, {}},
      {1, 2, 1, Code::doubleRoot, 1, {-1}},     {1, 1, 0.25, Code::doubleRoot, 1, {-0.5}},
      {0, 2, -3, Code::linear, 1, {1.5}},       {0, 8, -1, Code::linear, 1, {0.125}},
      {0, 0, 5, Code::degenerate, 0, {}},       {0, 0, 0, Code::degenerate, 0, {}},
      {-0.0, -0.0, 1, Code::degenerate, 0, {}},  // a negative zero is zero
      {0, 1, -1e40, Code::linear, 1, {1e40}},
  };
  for (const Equation& e : equations) expectAnswer(e);
}

TEST(Solve, SignOfZero) {
  const Equation equations[] = {
      {0, 1, 0, Code::linear, 1, {-0.0}},       // (-0) / 1
      {0, -1, 0, Code::linear, 1, {0.0}},       // (-0) / (-1)
      {0, 1, -0.0, Code::linear, 1, {0.0}},     // (+0) / 1
      {-1, 0, 0, Code::doubleRoot, 1, {-0.0}},  // (+0 + -0) / -2
      {1, 0, 0, Code::doubleRoot, 1, {0.0}},    // (+0 + -0) / 2
      {1, -0.0, 0, Code::doubleRoot, 1, {0.0}},
      {1, 2, 0, Code::twoRoots, 2, {-2, 0.0}},     // x1 = (2 + -2) / 2 = +0
      {-1, 2, 0, Code::twoRoots, 2, {-0.0, 2}},    // x1 = (2 + -2) / -2 = -0
      {1, -2, 0, Code::twoRoots, 2, {0.0, 2}},     // x2 = (2 - 2) / 2 = +0
      {-1, -2, 0, Code::twoRoots, 2, {-2, -0.0}},  // x2 = (2 - 2) / -2 = -0
  };
  for (const Equation& e : equations) expectAnswer(e);
}

// With b = 1 + 2^-30 and c = 0.25 + 2^-31 the discriminant is 2^-60: b*b
// needs 61 bits and is kept whole in extended precision, where a double
// would round it to 1 + 2^-29 and find no discriminant at all.
TEST(Solve, DiscriminantInExtendedPrecision) {
  const double b = 1 + std::ldexp(1.0, -30);
  const double c = 0.25 + std::ldexp(1.0, -31);
  EXPECT_EQ(quadroots::discriminant(1, b, c), text::ldexp(1.0, -60));
  const double doubleSquare = b * b;
  EXPECT_EQ(doubleSquare - 4 * c, 0.0);
  const Answer answer = quadroots::solve(1, b, c);
  ASSERT_EQ(answer.code, Code::twoRoots);
  EXPECT_LT(answer.roots[0], answer.roots[1]);
  EXPECT_NEAR(answer.roots[0], -0.5, 1e-9);
  EXPECT_NEAR(answer.roots[1], -0.5, 1e-9);
}

// --- against exact arithmetic ---

Code exactCode(long a, long b, long c) {
  if (a == 0) return b == 0 ? Code::degenerate : Code::linear;
  const long d = b * b - 4 * a * c;
  return d > 0 ? Code::twoRoots : d == 0 ? Code::doubleRoot : Code::noRoot;
}

// Whether x is the double nearest to r (r given with 256 bits).
bool isNearestDouble(double x, const mpf_class& r) {
  const mpf_class error = abs(mpf_class(x, 256) - r);
  const double below = std::nextafter(x, -INFINITY), above = std::nextafter(x, INFINITY);
  return error <= abs(mpf_class(below, 256) - r) && error <= abs(mpf_class(above, 256) - r);
}

// Every equation with integer coefficients in [-10, 10]: the discriminant is
// exact in extended precision, so every code is right, and every root is the
// double nearest to the exact root.
TEST(SolveAgainstExactArithmetic, SmallIntegerGrid) {
  int roots = 0;
  for (long a = -10; a <= 10; ++a) {
    for (long b = -10; b <= 10; ++b) {
      for (long c = -10; c <= 10; ++c) {
        const Answer answer = quadroots::solve(double(a), double(b), double(c));
        const Code code = exactCode(a, b, c);
        ASSERT_EQ(answer.code, code) << a << " " << b << " " << c;
        mpf_class exact[2];
        if (code == Code::linear) {
          exact[0] = mpf_class(-c, 256) / b;
        } else if (code == Code::doubleRoot) {
          exact[0] = mpf_class(-b, 256) / (2 * a);
        } else if (code == Code::twoRoots) {
          const mpf_class root = sqrt(mpf_class(b * b - 4 * a * c, 256));
          exact[0] = (-b + root) / (2 * a);
          exact[1] = (-b - root) / (2 * a);
          if (exact[1] < exact[0]) std::swap(exact[0], exact[1]);
        }
        for (int i = 0; i < answer.rootCount; ++i, ++roots)
          EXPECT_TRUE(isNearestDouble(answer.roots[i], exact[i]))
              << a << " " << b << " " << c << " root " << i << " " << answer.roots[i];
      }
    }
  }
  EXPECT_EQ(roots, 11332);
}

// Decimal coefficients k/10 are not exact doubles: the discriminant of the
// stored doubles can miss the 0 of the decimals. For 0.1 0.6 0.9 and its
// mirror images, whose decimal discriminant is 0, it comes out as -2^-54:
// no root instead of a double root. No other code changes.
TEST(SolveAgainstExactArithmetic, DecimalGrid) {
  std::map<std::pair<int, int>, int> differences;
  for (long a = -10; a <= 10; ++a) {
    for (long b = -10; b <= 10; ++b) {
      for (long c = -10; c <= 10; ++c) {
        const Code answer = quadroots::solve(a / 10.0, b / 10.0, c / 10.0).code;
        const Code code = exactCode(a, b, c);
        if (answer != code) ++differences[{static_cast<int>(code), static_cast<int>(answer)}];
      }
    }
  }
  const std::map<std::pair<int, int>, int> expected{{{3, 0}, 8}};
  EXPECT_EQ(differences, expected);
  EXPECT_EQ(quadroots::discriminant(0.1, 0.6, 0.9), -text::ldexp(1.0, -54));
}

}  // namespace
