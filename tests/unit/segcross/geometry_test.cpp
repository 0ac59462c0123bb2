// The geometric primitives: tolerance, operation order and the sign of zero.
#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "wide.h"

namespace {

using text::UnsignedWide;

using segcross::EPS;
using segcross::Extended;
using segcross::Point;

TEST(Eps, IsTenToTheMinusNineRoundedToNearestExtended) {
  // EPS = m * 2^(e - 64) with a 64-bit m. It is the nearest value to 10^-9
  // when |m * 10^9 - 2^(64 - e)| is at most half of 10^9, in exact integers.
  const text::ExtendedBits bits = text::bitsOf(EPS);
  const auto m = static_cast<UnsignedWide>(bits.significand);
  const int e = bits.signExponent - text::kExtendedExponentBias + 1;
  ASSERT_EQ(e, -29);
  const UnsignedWide scaled = m * 1000000000u;
  const UnsignedWide power = static_cast<UnsignedWide>(1) << (64 - e);
  const UnsignedWide gap = scaled > power ? scaled - power : power - scaled;
  EXPECT_TRUE(2 * gap <= static_cast<UnsignedWide>(1000000000u));
  EXPECT_NE(EPS, static_cast<Extended>(1e-9));  // a double constant would differ
}

TEST(Primitives, ToleranceIsInclusiveAndAbsolute) {
  // Differences from 0 are exact, so EPS itself is the boundary.
  EXPECT_TRUE(segcross::nearlyEqual(EPS, 0));
  EXPECT_TRUE(segcross::nearlyEqual(0, -EPS));
  EXPECT_FALSE(segcross::nearlyEqual(0, text::nextafter(EPS, Extended{1})));
  // Absolute: two neighbours around 10^12 are more than EPS apart.
  EXPECT_FALSE(segcross::nearlyEqual(1e12, text::nextafter(1e12, Extended{2e12})));

  EXPECT_TRUE(segcross::lessOrNear(EPS, 0));
  EXPECT_FALSE(segcross::lessOrNear(2 * EPS, 0));
  EXPECT_TRUE(segcross::greaterOrNear(-EPS, 0));
  EXPECT_FALSE(segcross::greaterOrNear(-2 * EPS, 0));
  EXPECT_TRUE(segcross::between(2, 3, 1));  // either order
  EXPECT_TRUE(segcross::between(3 + EPS / 2, 1, 3));
  EXPECT_FALSE(segcross::between(4, 1, 3));
}

TEST(Primitives, SamePointIsExact) {
  EXPECT_TRUE(segcross::samePoint({1, 2}, {1, 2}));
  EXPECT_FALSE(segcross::samePoint({1, 2}, {1, 2 + EPS / 4}));
}

TEST(Primitives, LineThroughKeepsTheSignOfZero) {
  // c = ((-a) * P.x) - (b * P.y): for the x axis through the origin, a = +0
  // and c = (-0 * 0) - (2 * 0) = -0.
  const segcross::Line line = segcross::lineThrough({0, 0}, {2, 0});
  EXPECT_EQ(line.a, 0);
  EXPECT_FALSE(text::signbit(line.a));
  EXPECT_EQ(line.b, 2);
  EXPECT_TRUE(text::signbit(line.c));

  const segcross::Line other = segcross::lineThrough({1, 0}, {1, 5});
  EXPECT_EQ(other.a, -5);
  EXPECT_EQ(other.b, 0);
  EXPECT_EQ(other.c, 5);
}

TEST(Primitives, Det2IsFirstProductMinusSecond) {
  EXPECT_EQ(segcross::det2(1, 2, 3, 4), -2);  // 1*4 - 2*3
  // -0 - (+0) is -0; the reversed difference would give +0.
  EXPECT_TRUE(text::signbit(segcross::det2(-0.0, 0, 0, 1)));
  EXPECT_FALSE(text::signbit(segcross::det2(0, -0.0, 1, 0)));
}

TEST(Primitives, IntersectLinesChangesSignBeforeDividing) {
  Point x{};
  ASSERT_TRUE(segcross::intersectLines(segcross::lineThrough({0, 0}, {2, 0}),
                                       segcross::lineThrough({1, 0}, {1, 5}), x));
  EXPECT_EQ(x.x, 1);
  EXPECT_EQ(x.y, 0);
  EXPECT_TRUE(text::signbit(x.y));

  ASSERT_TRUE(segcross::intersectLines(segcross::lineThrough({0, 0}, {1, 2}),
                                       segcross::lineThrough({0, 1}, {1, 0}), x));
  EXPECT_EQ(x.x, text::Extended{1.0} / 3);
  EXPECT_EQ(x.y, text::Extended{2.0} / 3);

  EXPECT_FALSE(segcross::intersectLines(segcross::lineThrough({0, 0}, {1, 1}),
                                        segcross::lineThrough({0, 1}, {2, 3}), x));
  // A zero-length segment has the line (0, 0, 0): parallel to everything.
  EXPECT_FALSE(segcross::intersectLines(segcross::lineThrough({1, 1}, {1, 1}),
                                        segcross::lineThrough({0, 1}, {2, 0}), x));
}

TEST(Primitives, OnSegment) {
  EXPECT_TRUE(segcross::onSegment({1, 1}, {0, 0}, {2, 2}));
  EXPECT_TRUE(segcross::onSegment({0, 0}, {0, 0}, {2, 2}));  // closed
  EXPECT_TRUE(segcross::onSegment({1, 1}, {2, 2}, {0, 0}));  // either direction
  EXPECT_FALSE(segcross::onSegment({3, 3}, {0, 0}, {2, 2}));
  EXPECT_FALSE(segcross::onSegment({1, 0}, {0, 0}, {2, 2}));
  // The residual test is absolute: off the line by EPS / 2 is on it.
  EXPECT_TRUE(segcross::onSegment({1, 1 + EPS / 2}, {0, 0}, {2, 2}));
  EXPECT_FALSE(segcross::onSegment({1, 1 + 4 * EPS}, {0, 0}, {2, 2}));
  // A zero-length segment is a point, with the tolerance of the box test.
  EXPECT_TRUE(segcross::onSegment({1, 1}, {1, 1}, {1, 1}));
  EXPECT_TRUE(segcross::onSegment({1 + EPS / 2, 1}, {1, 1}, {1, 1}));
  EXPECT_FALSE(segcross::onSegment({1, 2}, {1, 1}, {1, 1}));
}

TEST(Primitives, Swaps) {
  Extended u = 1, v = -0.0;
  std::swap(u, v);
  EXPECT_TRUE(text::signbit(u));
  EXPECT_EQ(v, 1);
  Point p{1, 2}, q{3, 4};
  std::swap(p, q);
  EXPECT_TRUE(segcross::samePoint(p, {3, 4}));
  EXPECT_TRUE(segcross::samePoint(q, {1, 2}));
}

}  // namespace
