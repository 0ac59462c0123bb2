/*
 * Checks how two integer segments are classified: a common part, a shared end point, a crossing or
 * nothing. The table tests pass eight coordinates per case through answerFor to chooseAnswer, and
 * expectAnswer compares the result with an Expected built by the helper for that kind. The later
 * tests call LineOf, InBox, the end-point order and TouchOpposite directly, partly with values
 * where a wrapped or rounded product would change the result.
 */
#include "lattice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <vector>

#include "question.h"

namespace latticecross {

// Stands outside the unnamed namespace so that argument-dependent lookup from GoogleTest can find
// it and print the points of a failed comparison.
std::ostream& operator<<(std::ostream& out, const IntPoint& P) {
  return out << '(' << P.x << ", " << P.y << ')';
}

namespace {

using testing::answerFor;
using testing::Coordinates;

// Only the fields that belong to kind are compared; the others keep their defaults and mean
// nothing.
struct Expected {
  AnswerKind kind;
  IntPoint first{};
  IntPoint second{};
  Extended x = 0;
  Extended y = 0;
};

Expected segment(IntPoint first, IntPoint second) {
  return {AnswerKind::commonSegment, first, second};
}
Expected point(IntPoint P) {
  return {AnswerKind::sharedEndPoint, P};
}
Expected crossing(Extended x, Extended y) {
  return {AnswerKind::crossingPoint, {}, {}, x, y};
}
Expected none() {
  return {AnswerKind::noCommonPoint};
}

struct AnswerCase {
  const char* what;
  Coordinates input;
  Expected expected;
};

// A wrong kind ends this call at the ASSERT, before fields of another kind are compared, but the
// caller's loop still runs the remaining cases.
void expectAnswer(const AnswerCase& c) {
  SCOPED_TRACE(c.what);
  const Answer answer = answerFor(c.input);
  ASSERT_EQ(answer.kind, c.expected.kind);
  switch (answer.kind) {
    case AnswerKind::commonSegment:
      EXPECT_EQ(answer.first, c.expected.first);
      EXPECT_EQ(answer.second, c.expected.second);
      break;
    case AnswerKind::sharedEndPoint:
      EXPECT_EQ(answer.first, c.expected.first);
      break;
    case AnswerKind::crossingPoint:
      // Equal values with the same sign: a negative zero is written "-0.00000000".
      EXPECT_EQ(answer.x, c.expected.x);
      EXPECT_EQ(text::signbit(answer.x), text::signbit(c.expected.x));
      EXPECT_EQ(answer.y, c.expected.y);
      EXPECT_EQ(text::signbit(answer.y), text::signbit(c.expected.y));
      break;
    case AnswerKind::noCommonPoint:
      break;
  }
}

// Touching at an end gives sharedEndPoint only for collinear segments; on different lines, as in
// the L-shape, it is a crossingPoint. A partial overlap is given lower end first: for (0, 0)-(0,
// 4) and (0, 4)-(0, 1) it runs from the higher of the lower ends, (0, 1), to the lower of the
// upper ends, (0, 4). In the negative zero case both numerators are 0 and det is -32, so the
// quotients are -0.
TEST(ChooseAnswer, DocumentedCases) {
  const std::vector<AnswerCase> cases = {
      {"same segment", {0, 0, 2, 2, 0, 0, 2, 2}, segment({0, 0}, {2, 2})},
      {"same segment reversed: S1 as read", {2, 2, 0, 0, 0, 0, 2, 2}, segment({2, 2}, {0, 0})},
      {"upper ends equal, lower ends differ in y",
       {0, 0, 0, 4, 0, 4, 0, 1},
       segment({0, 1}, {0, 4})},
      {"common part from lower to upper end", {4, 0, 0, 0, 2, 0, 6, 0}, segment({2, 0}, {4, 0})},
      {"one inside the other", {0, 0, 2, 2, 0, 0, 1, 1}, segment({0, 0}, {1, 1})},
      {"collinear, touching", {0, 0, 3, 0, 3, 0, 5, 0}, point({3, 0})},
      {"vertical, touching", {0, 0, 0, 1, 0, 1, 0, 2}, point({0, 1})},
      {"collinear, S2 before S1", {5, 0, 8, 0, 1, 0, 3, 0}, none()},
      {"collinear, apart", {0, 0, 4, 0, 5, 0, 6, 0}, none()},
      {"parallel", {0, 0, 2, 0, 0, 1, 2, 1}, none()},
      {"crossing", {0, 0, 4, 4, 0, 4, 4, 0}, crossing(2, 2)},
      {"crossing lines touching at an end point", {0, 0, 2, 2, 2, 2, 4, 0}, crossing(2, 2)},
      {"L-shape", {0, 0, 2, 0, 2, 0, 2, 5}, crossing(2, 0)},
      {"crossing at a half", {0, 0, 10, 1, 0, 1, 10, 0}, crossing(5, 0.5)},
      {"crossing at halves", {0, 0, 3, 1, 0, 1, 3, 0}, crossing(1.5, 0.5)},
      {"lines cross outside S1", {0, 0, 1, 1, 3, 0, 2, 1}, none()},
      {"negative det: negative zeros", {-2, -2, 2, 2, -2, 2, 2, -2}, crossing(-0.0, -0.0)},
      {"positive det: positive zeros", {-2, 2, 2, -2, -2, -2, 2, 2}, crossing(0.0, 0.0)},
      {"crossing at a third", {0, 0, 3, 1, 1, 0, 1, 3}, crossing(1, text::Extended{1.0} / 3)},
  };
  for (const AnswerCase& c : cases) expectAnswer(c);
}

// Two different vertical lines share no point, and a point off the other
// segment's line is not on it, even within its range in the end-point order.
TEST(ChooseAnswer, OnlySegmentsOnOneLineAreCollinear) {
  // The coefficients alone cannot settle these cases. For x = 0 and x = 1 both b are 0, so a1·b2 -
  // a2·b1 and b1·c2 - b2·c1 vanish as they do for one common line, and a zero-length segment has
  // only zero coefficients. The point (1, 1) also lies between (0, 0) and (0, 2) in the end-point
  // order, so only a check against the line itself rules it out.
  const std::vector<AnswerCase> cases = {
      {"different vertical lines, overlapping", {0, 0, 0, 2, 1, 0, 1, 2}, none()},
      {"different vertical lines, touching in y", {0, 0, 0, 2, 1, 2, 1, 4}, none()},
      {"one vertical line", {3, 0, 3, 2, 3, 1, 3, 5}, segment({3, 1}, {3, 2})},
      {"point beside a vertical segment", {1, 1, 1, 1, 0, 0, 0, 2}, none()},
      {"point beside a sloped segment", {0, 0, 4, 2, 2, 2, 2, 2}, none()},
      {"point inside a segment", {1, 1, 1, 1, 0, 0, 2, 2}, segment({1, 1}, {1, 1})},
      {"segment through a point", {0, 0, 2, 2, 1, 1, 1, 1}, segment({1, 1}, {1, 1})},
      {"point at an end", {0, 0, 0, 0, 0, 0, 2, 2}, segment({0, 0}, {0, 0})},
      {"point on the line, outside", {3, 3, 3, 3, 0, 0, 2, 2}, none()},
      {"two different points", {0, 0, 0, 0, 1, 0, 1, 0}, none()},
      {"one point twice", {7, -7, 7, -7, 7, -7, 7, -7}, segment({7, -7}, {7, -7})},
  };
  for (const AnswerCase& c : cases) expectAnswer(c);
}

constexpr std::int32_t kMin = INT_MIN;
constexpr std::int32_t kMax = INT_MAX;

// Coordinates of any size: the coefficients need 33 and 64 bits, their
// products up to 97.
TEST(ChooseAnswer, CoordinatesAtTheExtremes) {
  // The diagonals meet where both coordinates are (kMin + kMax) / 2 = -0.5. The point (kMax, kMax
  // - 1) misses the line y = x by a single unit, so even a small error in the large products could
  // put it on the line.
  const std::vector<AnswerCase> cases = {
      {"diagonals of the whole plane",
       {kMin, kMin, kMax, kMax, kMin, kMax, kMax, kMin},
       crossing(-0.5, -0.5)},
      {"collinear across the range", {kMax, 0, kMin, 0, 0, 0, 5, 0}, segment({0, 0}, {5, 0})},
      {"touching, running away", {kMin, 0, 0, 0, 0, 0, kMax, 0}, point({0, 0})},
      {"the longest diagonal, reversed",
       {kMin, kMin, kMax, kMax, kMax, kMax, kMin, kMin},
       segment({kMin, kMin}, {kMax, kMax})},
      {"parallel, one apart", {0, 0, kMax, kMax - 1, 0, 1, kMax, kMax}, none()},
      {"different vertical lines", {kMin, kMin, kMin, kMax, kMax, kMin, kMax, kMax}, none()},
      {"sloped line through a far point",
       {kMin, kMin, kMax, kMax, 5, 5, 5, 5},
       segment({5, 5}, {5, 5})},
      {"far point beside a sloped line",
       {kMin, kMin, kMax, kMax, kMax, kMax - 1, kMax, kMax - 1},
       none()},
      {"end points on the extremes", {kMin, 0, kMax, 0, kMax, kMin, kMax, kMax}, crossing(kMax, 0)},
  };
  for (const AnswerCase& c : cases) expectAnswer(c);
}

// The differences are ±(2^32 - 1), one bit too wide for 32-bit integers. As the first line passes
// through (kMin, kMax), its c must be 4294967295 · (kMin + kMax) = -4294967295. A zero-length
// segment gives three zeros, which describe no line.
TEST(LineOf, CoefficientsOfExtremeSegments) {
  const LineCoeffs L = LineOf({{kMin, kMax}, {kMax, kMin}});
  EXPECT_EQ(L.a, -4294967295LL);
  EXPECT_EQ(L.b, -4294967295LL);
  EXPECT_EQ(L.c, -4294967295LL);  // x + y + 1 = 0
  const LineCoeffs M = LineOf({{kMin, kMin}, {kMax, kMax}});
  EXPECT_EQ(M.c, 0);
  const LineCoeffs Z = LineOf({{kMin, kMax}, {kMin, kMax}});
  EXPECT_EQ(Z.a, 0);
  EXPECT_EQ(Z.b, 0);
  EXPECT_EQ(Z.c, 0);
}

// The box test compares the exact fraction: a point a little beyond a bound
// is outside even when its extended value rounds onto the bound.
TEST(InBox, ComparesTheExactFraction) {
  const Wide det = static_cast<Wide>(1) << 64;
  const IntSegment S{{0, 0}, {1000000, 1000000}};
  // As a quotient this is 1000000 + 2^-64, so the excess shows only in the numerator.
  const Wide beyond = 1000000 * det + 1;
  const Wide inside = 1000000 * det - 1;
  const Wide middle = 5 * det;
  // Fills in the exact fraction and its rounded quotients together, so a point can carry an x
  // equal to the bound while nx / det lies beyond it.
  const auto point = [&](Wide nx, Wide ny, Wide d) {
    CrossingPoint X;
    X.nx = nx;
    X.ny = ny;
    X.det = d;
    X.x = text::extendedFromWide(nx) / text::extendedFromWide(d);
    X.y = text::extendedFromWide(ny) / text::extendedFromWide(d);
    return X;
  };
  EXPECT_EQ(point(beyond, middle, det).x, 1000000.0);  // rounds onto the bound
  EXPECT_FALSE(InBox(S, point(beyond, middle, det)));
  // The same point with both signs turned. Multiplying a bound by a negative det reverses the
  // comparison, so a test that ignored the sign of det would go wrong here.
  EXPECT_FALSE(InBox(S, point(-beyond, -middle, -det)));
  EXPECT_FALSE(InBox(S, point(middle, beyond, det)));
  EXPECT_FALSE(InBox(S, point(-1, middle, det)));
  // 1 / -2^64 is just below the lower bound 0, although the numerator is positive.
  EXPECT_FALSE(InBox(S, point(1, middle, -det)));
  EXPECT_TRUE(InBox(S, point(inside, middle, det)));
  EXPECT_TRUE(InBox(S, point(-inside, -middle, -det)));
  EXPECT_TRUE(InBox(S, point(1000000 * det, 0, det)));  // bounds included
  // The integer -0 is plain 0, so this is the corner (0, 0) with a negative det.
  EXPECT_TRUE(InBox(S, point(0, -0, -det)));
}

// The larger y wins whatever x is, so (0, 2) is above (5, 1); x decides only between equal y, and
// the order of the arguments does not matter.
TEST(EndPointOrder, YFirstThenX) {
  EXPECT_EQ(UpperEnd({5, 1}, {0, 2}), (IntPoint{0, 2}));
  EXPECT_EQ(UpperEnd({0, 2}, {5, 1}), (IntPoint{0, 2}));
  EXPECT_EQ(UpperEnd({1, 3}, {2, 3}), (IntPoint{2, 3}));
  EXPECT_EQ(UpperEnd({2, 3}, {1, 3}), (IntPoint{2, 3}));
  EXPECT_EQ(LowerEnd({5, 1}, {0, 2}), (IntPoint{5, 1}));
  EXPECT_EQ(LowerEnd({2, 3}, {1, 3}), (IntPoint{1, 3}));
  EXPECT_EQ(LowerEnd({1, 3}, {2, 3}), (IntPoint{1, 3}));
  // AreApart takes the upper end before the lower end of each segment. Sharing (2, 0), as in the
  // last check, does not count as apart; that case is left to TouchOpposite.
  EXPECT_TRUE(AreApart({1, 0}, {0, 0}, {3, 0}, {2, 0}));
  EXPECT_TRUE(AreApart({3, 0}, {2, 0}, {1, 0}, {0, 0}));
  EXPECT_FALSE(AreApart({2, 0}, {0, 0}, {3, 0}, {2, 0}));
}

// Directions are opposite when, seen from the shared end, the offsets to the two other ends have a
// negative product in x or y: 2 · -2 = -4 in the first check, but 2 · 1 = 2 for the same
// direction. A zero length gives 0, which is not negative.
TEST(TouchOpposite, SharedEndAndDirections) {
  EXPECT_TRUE(TouchOpposite({0, 0}, {2, 0}, {0, 0}, {-2, 0}));  // A = C
  EXPECT_TRUE(TouchOpposite({0, 0}, {2, 0}, {-2, 0}, {0, 0}));  // A = D
  EXPECT_TRUE(TouchOpposite({-2, 0}, {0, 0}, {0, 0}, {2, 0}));  // B = C
  EXPECT_TRUE(TouchOpposite({-2, 0}, {0, 0}, {2, 0}, {0, 0}));  // B = D
  EXPECT_TRUE(TouchOpposite({0, 0}, {0, 2}, {0, 0}, {0, -2}));  // in y
  EXPECT_FALSE(TouchOpposite({0, 0}, {2, 0}, {0, 0}, {1, 0}));  // same direction
  EXPECT_FALSE(TouchOpposite({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // no shared end
  EXPECT_FALSE(TouchOpposite({0, 0}, {0, 0}, {0, 0}, {2, 0}));  // zero length
  // Products beyond 32 bits: -2·(2^31 - 1) and 2^16·2^15 keep their signs.
  EXPECT_TRUE(TouchOpposite({0, 0}, {kMax, 0}, {0, 0}, {-2, 0}));
  // Wrapped to 32 bits, 2^31 would become -2^31 and look like opposite directions, while the
  // -4294967294 of the check before would become 2 and hide them.
  EXPECT_FALSE(TouchOpposite({0, 0}, {65536, 0}, {0, 0}, {32768, 0}));
  // Both shared ends give (2^32 - 1)^2 = 2^64 - 2^33 + 1, which is too large even for signed 64
  // bits and would wrap to a negative number.
  EXPECT_FALSE(TouchOpposite({kMin, 0}, {kMax, 0}, {kMax, 0}, {kMin, 0}));
}

}  // namespace
}  // namespace latticecross
