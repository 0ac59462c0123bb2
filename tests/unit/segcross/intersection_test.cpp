// The decision procedure: the answers of the case table, the order of the
// cases, the exact crossing test and fault-free arithmetic for any input.
#include "intersection.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>

namespace {

using segcross::Answer;
using segcross::AnswerKind;
using segcross::Extended;
using segcross::Input;
using segcross::intersectSegments;

// A coordinate as the answer holds it: value and sign bit (-0 is written
// with its minus sign).
struct Coordinate {
  Extended value;
  bool negative;
};

Coordinate plus(Extended v) {
  return {v, false};
}
Coordinate minus(Extended v) {
  return {v, true};
}

struct Row {
  Input input;
  AnswerKind kind;
  Coordinate x1 = {}, y1 = {}, x2 = {}, y2 = {};
};

void expectCoordinate(Extended actual, const Coordinate& expected, const char* what) {
  EXPECT_EQ(actual, expected.value) << what;
  EXPECT_EQ(text::signbit(actual), expected.negative) << what;
}

void expectAnswer(const Input& input, const Row& row) {
  SCOPED_TRACE(::testing::Message()
               << input.x1 << ' ' << input.y1 << ' ' << input.x2 << ' ' << input.y2 << ' '
               << input.x3 << ' ' << input.y3 << ' ' << input.x4 << ' ' << input.y4);
  const Answer answer = intersectSegments(input);
  ASSERT_EQ(answer.kind, row.kind);
  if (row.kind == AnswerKind::none) return;
  expectCoordinate(answer.first.x, row.x1, "first x");
  expectCoordinate(answer.first.y, row.y1, "first y");
  if (row.kind != AnswerKind::segment) return;
  expectCoordinate(answer.second.x, row.x2, "second x");
  expectCoordinate(answer.second.y, row.y2, "second y");
}

constexpr auto kSegment = AnswerKind::segment;
constexpr auto kCrossing = AnswerKind::crossingPoint;
constexpr auto kShared = AnswerKind::sharedEndPoint;
constexpr auto kNone = AnswerKind::none;

TEST(IntersectSegments, AnswerTable) {
  const Row rows[] = {
      // Equal segments, in the same and in the reverse direction.
      {{1, 1, 2, 2, 1, 1, 2, 2}, kSegment, plus(1), plus(1), plus(2), plus(2)},
      {{1, 1, 2, 2, 2, 2, 1, 1}, kSegment, plus(2), plus(2), plus(1), plus(1)},
      // One collinear segment within the other.
      {{0, 0, 4, 0, 1, 0, 3, 0}, kSegment, plus(1), plus(0), plus(3), plus(0)},
      {{0, 0, 4, 0, 3, 0, 1, 0}, kSegment, plus(3), plus(0), plus(1), plus(0)},
      {{1, 0, 3, 0, 0, 0, 4, 0}, kSegment, plus(3), plus(0), plus(1), plus(0)},
      // Partial overlaps: the end of segment 1 on segment 2 (B before A), then
      // the end of segment 2 on segment 1.
      {{0, 0, 2, 0, 1, 0, 3, 0}, kSegment, plus(2), plus(0), plus(1), plus(0)},
      {{2, 0, 0, 0, 3, 0, 1, 0}, kSegment, plus(2), plus(0), plus(1), plus(0)},
      // Zero-length segments.
      {{1, 1, 1, 1, 0, 0, 2, 2}, kSegment, plus(1), plus(1), plus(1), plus(1)},
      {{0, 0, 0, 0, 0, 0, 0, 0}, kSegment, plus(0), plus(0), plus(0), plus(0)},
      {{0, 0, 2, 2, 1, 1, 1, 1}, kSegment, plus(1), plus(1), plus(1), plus(1)},
      {{1, 1, 1, 1, 2, 2, 2, 2}, kNone},
      {{1, 1, 1, 1, 3, 0, 2, 2}, kNone},
      // Collinear segments that share one end point.
      {{0, 0, 1, 0, 1, 0, 2, 0}, kShared, plus(1), plus(0)},
      {{1, 0, 0, 0, 2, 0, 1, 0}, kShared, plus(1), plus(0)},
      {{1, 0, 0, 0, 1, 0, 2, 0}, kShared, plus(1), plus(0)},
      {{0, 0, 1, 0, 2, 0, 1, 0}, kShared, plus(1), plus(0)},
      // Crossings of lines that are not parallel, with the sign of zero.
      {{0, 0, 2, 2, 0, 2, 2, 0}, kCrossing, plus(1), plus(1)},
      {{0, 0, 1, 2, 0, 1, 1, 0},
       kCrossing,
       plus(text::Extended{1.0} / 3),
       plus(text::Extended{2.0} / 3)},
      {{0, 0, 2, 0, 1, 0, 1, 5}, kCrossing, plus(1), minus(0)},
      {{-1, -1, 1, 1, -1, 1, 1, -1}, kCrossing, plus(0), minus(0)},
      {{0, 0, 2, 0, 0, 0, 0, 3}, kCrossing, plus(0), minus(0)},
      // No common point.
      {{0, 0, 1, 1, 2, 2, 3, 3}, kNone},
      {{0, 0, 4, 4, 0, 1, 2, 3}, kNone},
      {{0, 0, 2, 0, 1, 1, 1, 2}, kNone},
  };
  for (const Row& row : rows) expectAnswer(row.input, row);
}

TEST(IntersectSegments, EmptyInputReadsAsZerosAndGivesOnePointAsSegment) {
  expectAnswer(Input{}, {{}, kSegment, plus(0), plus(0), plus(0), plus(0)});
}

// The crossing point lies on both segments by the tolerance test of the
// primitives: the test that decided step 5 before it was made exact.
bool crossingOnBothByTolerance(const Input& in, segcross::Point& crossing) {
  const segcross::Point a{Extended(in.x1), Extended(in.y1)}, b{Extended(in.x2), Extended(in.y2)};
  const segcross::Point c{Extended(in.x3), Extended(in.y3)}, d{Extended(in.x4), Extended(in.y4)};
  if (!segcross::intersectLines(segcross::lineThrough(a, b), segcross::lineThrough(c, d), crossing))
    return false;
  return segcross::onSegment(crossing, b, a) && segcross::onSegment(crossing, c, d);
}

TEST(IntersectSegments, CrossingOfLargeSegmentsIsFoundExactly) {
  // The segments plainly cross near (10^6, 10^6), but the residual of the
  // crossing point on segment 1 is about 10^-7, far above EPS: the tolerance
  // test would answer NONE.
  const Input input{0, 0, 2000000, 2000001, 0, 2000000, 2000000, 0};
  segcross::Point crossing{};
  ASSERT_FALSE(crossingOnBothByTolerance(input, crossing));

  const Answer answer = intersectSegments(input);
  ASSERT_EQ(answer.kind, kCrossing);
  // The point written is still the one intersectLines computes:
  // (4000000000000 / 4000001, 4000002000000 / 4000001).
  EXPECT_EQ(answer.first.x, crossing.x);
  EXPECT_EQ(answer.first.y, crossing.y);
  EXPECT_NEAR(text::roundToDouble(answer.first.x), 4000000000000.0 / 4000001, 1e-6);
  EXPECT_NEAR(text::roundToDouble(answer.first.y), 4000002000000.0 / 4000001, 1e-6);

  // Segments that miss each other at that size are still NONE.
  EXPECT_EQ(intersectSegments({0, 0, 999999, 1000000, 0, 2000000, 2000000, 0}).kind, kNone);
}

// For coordinates up to a few thousand, the exact test and the tolerance
// test agree: a crossing point off a segment is then at least 1/|det|, over
// 10^-8, away from it in some coordinate, while the rounding error of the
// residual stays far below EPS.
TEST(IntersectSegments, ExactCrossingTestAgreesWithToleranceForModerateCoordinates) {
  std::mt19937_64 random(20240601);
  long compared = 0, onBoth = 0;
  for (const int limit : {3, 20, 4000}) {
    std::uniform_int_distribution<std::int32_t> coordinate(-limit, limit);
    for (int round = 0; round < 200000; ++round) {
      Input in{coordinate(random), coordinate(random), coordinate(random), coordinate(random),
               coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
      if (round % 2 == 1) {
        // Put D on the line through A and B, at a step of the smallest
        // lattice direction, so that end points touching segment 1 are frequent.
        const std::int32_t dx = in.x2 - in.x1, dy = in.y2 - in.y1;
        const std::int32_t g = std::gcd(dx, dy);
        if (g == 0) continue;
        const std::int32_t step = std::uniform_int_distribution<std::int32_t>(-1, g + 1)(random);
        in.x4 = in.x1 + step * (dx / g);
        in.y4 = in.y1 + step * (dy / g);
      }
      segcross::Point crossing{};
      const bool byTolerance = crossingOnBothByTolerance(in, crossing);
      if (!segcross::intersectLines(segcross::lineThrough({Extended(in.x1), Extended(in.y1)},
                                                          {Extended(in.x2), Extended(in.y2)}),
                                    segcross::lineThrough({Extended(in.x3), Extended(in.y3)},
                                                          {Extended(in.x4), Extended(in.y4)}),
                                    crossing))
        continue;
      ++compared;
      onBoth += byTolerance;
      ASSERT_EQ(segcross::crossingOnBothSegments(in), byTolerance)
          << in.x1 << ' ' << in.y1 << ' ' << in.x2 << ' ' << in.y2 << ' ' << in.x3 << ' ' << in.y3
          << ' ' << in.x4 << ' ' << in.y4;
    }
  }
  // Both outcomes must be well represented for the agreement to mean much.
  EXPECT_GT(onBoth, compared / 10);
  EXPECT_LT(onBoth, compared - compared / 10);
}

// Runs the decision procedure and tells whether it raised a floating-point
// fault flag or answered with a coordinate that is not finite.
bool faults(const std::int32_t (&v)[8]) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const Answer answer = intersectSegments({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0 ||
         !text::isfinite(answer.first.x) || !text::isfinite(answer.first.y) ||
         !text::isfinite(answer.second.x) || !text::isfinite(answer.second.y);
}

::testing::AssertionResult noFault(const std::int32_t (&v)[8]) {
  if (!faults(v)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v[0] << ' ' << v[1] << ' ' << v[2] << ' ' << v[3] << ' '
                                       << v[4] << ' ' << v[5] << ' ' << v[6] << ' ' << v[7];
}

// No input raises a floating-point fault: the only division is by a det
// whose magnitude exceeds EPS, and every value stays far inside the range.
TEST(IntersectSegments, NoArithmeticFaultForAny32BitInput) {
  // Every combination of the extremes...
  const std::int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX};
  std::int32_t v[8];
  for (int code = 0; code < 6 * 6 * 6 * 6 * 6 * 6 * 6 * 6; ++code) {
    for (int k = 0, rest = code; k < 8; ++k, rest /= 6) v[k] = extremes[rest % 6];
    ASSERT_TRUE(noFault(v));
  }
  // ... and random inputs over the whole range.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  for (int round = 0; round < 200000; ++round) {
    for (std::int32_t& value : v) value = any(random);
    ASSERT_TRUE(noFault(v));
  }
}

}  // namespace
