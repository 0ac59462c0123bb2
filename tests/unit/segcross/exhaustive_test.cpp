// Every pair of segments with coordinates in -2..2, answered by the decision
// procedure and compared with exact rational geometry.
//
// The procedure follows a fixed order of cases rather than geometry. In one
// place its answer differs from the plain geometric one, and that place is
// counted here so that any change shows up: a zero-length segment on the
// other segment (or two equal ones) is answered as a segment from that point
// to itself, where geometry has a single common point. The point is right.
// Every other answer agrees with geometry in kind and in its points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "intersection.h"

namespace {

using segcross::Answer;
using segcross::AnswerKind;
using segcross::Extended;

// A point with rational coordinates (x / d, y / d), d > 0.
struct Rational {
  std::int64_t x, y, d;
};

bool operator==(const Rational& p, const Rational& q) {
  return p.x * q.d == q.x * p.d && p.y * q.d == q.y * p.d;
}

struct Lattice {
  std::int64_t x, y;
};

Lattice operator-(Lattice p, Lattice q) {
  return {p.x - q.x, p.y - q.y};
}
std::int64_t cross(Lattice u, Lattice v) {
  return u.x * v.y - u.y * v.x;
}
std::int64_t dot(Lattice u, Lattice v) {
  return u.x * v.x + u.y * v.y;
}
bool operator==(Lattice p, Lattice q) {
  return p.x == q.x && p.y == q.y;
}
Rational exact(Lattice p) {
  return {p.x, p.y, 1};
}

enum class Kind { none, point, segment };

// The common part of two closed segments: nothing, one point, or a segment
// of positive length from p to q.
struct Common {
  Kind kind = Kind::none;
  Rational p{}, q{};
};

bool onClosedSegment(Lattice p, Lattice a, Lattice b) {
  return cross(b - a, p - a) == 0 && dot(p - a, b - a) >= 0 && dot(p - b, a - b) >= 0;
}

Common commonPart(Lattice a, Lattice b, Lattice c, Lattice d) {
  if (a == b && c == d) return a == c ? Common{Kind::point, exact(a)} : Common{};
  if (a == b) return onClosedSegment(a, c, d) ? Common{Kind::point, exact(a)} : Common{};
  if (c == d) return onClosedSegment(c, a, b) ? Common{Kind::point, exact(c)} : Common{};

  const Lattice u = b - a, v = d - c;
  const std::int64_t denominator = cross(u, v);
  if (denominator != 0) {
    // a + t*u = c + s*v with t = ((c - a) x v) / (u x v), s = ((c - a) x u) / (u x v).
    std::int64_t t = cross(c - a, v), s = cross(c - a, u), w = denominator;
    if (w < 0) t = -t, s = -s, w = -w;
    if (t < 0 || t > w || s < 0 || s > w) return {};
    return {Kind::point, {a.x * w + t * u.x, a.y * w + t * u.y, w}};
  }
  if (cross(u, c - a) != 0) return {};  // distinct parallel lines

  // Collinear: positions along u, segment 1 from 0 to |u|^2.
  const std::pair<std::int64_t, Lattice> ends[] = {
      {0, a}, {dot(u, u), b}, {dot(c - a, u), c}, {dot(d - a, u), d}};
  const auto& [lowC, highC] =
      ends[2].first <= ends[3].first ? std::pair{ends[2], ends[3]} : std::pair{ends[3], ends[2]};
  const auto& low = lowC.first > ends[0].first ? lowC : ends[0];
  const auto& high = highC.first < ends[1].first ? highC : ends[1];
  if (low.first > high.first) return {};
  if (low.first == high.first) return {Kind::point, exact(low.second)};
  return {Kind::segment, exact(low.second), exact(high.second)};
}

// The answer's point, if it is exactly the rational point (crossing points
// are rounded, so they need only be within a few units of the last place).
bool samePlace(const segcross::Point& computed, const Rational& expected) {
  const Extended x = static_cast<Extended>(expected.x) / static_cast<Extended>(expected.d);
  const Extended y = static_cast<Extended>(expected.y) / static_cast<Extended>(expected.d);
  return text::fabs(computed.x - x) <= 1e-15 && text::fabs(computed.y - y) <= 1e-15;
}

Rational lattice(const segcross::Point& p) {
  return {static_cast<std::int64_t>(p.x), static_cast<std::int64_t>(p.y), 1};
}

const std::string kSelfSegment = "SEGMENT from the common point to itself";

// How the answer relates to the common part; "agrees" or the name of the
// known difference.
std::string compare(const Answer& answer, const Common& common) {
  switch (answer.kind) {
    case AnswerKind::none:
      return common.kind == Kind::none ? "agrees" : "NONE for a common part";
    case AnswerKind::segment: {
      const Rational p = lattice(answer.first), q = lattice(answer.second);
      if (common.kind == Kind::segment)
        return (p == common.p && q == common.q) || (p == common.q && q == common.p)
                   ? "agrees"
                   : "SEGMENT with other end points";
      if (common.kind == Kind::point && p == common.p && q == common.p) return kSelfSegment;
      return "SEGMENT for no segment";
    }
    case AnswerKind::crossingPoint:
    case AnswerKind::sharedEndPoint:
    case AnswerKind::overlapEndPoint: {
      if (common.kind != Kind::point) return "POINT for no single point";
      const bool rightPlace = answer.kind == AnswerKind::crossingPoint
                                  ? samePlace(answer.first, common.p)
                                  : lattice(answer.first) == common.p;
      return rightPlace ? "agrees" : "POINT at another place";
    }
  }
  return "unknown answer";
}

TEST(IntersectSegments, AgreesWithExactGeometryOnEveryPairInASmallBox) {
  std::map<std::string, long> outcomes;
  std::map<std::string, std::string> examples;
  long selfSegmentsFromZeroLength = 0;
  for (int code = 0; code < 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5; ++code) {
    std::int32_t v[8];
    for (int k = 0, rest = code; k < 8; ++k, rest /= 5) v[k] = rest % 5 - 2;
    const Answer answer =
        segcross::intersectSegments({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    const Common common = commonPart({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]});
    const std::string outcome = compare(answer, common);
    if (++outcomes[outcome] == 1) {
      for (const std::int32_t value : v) examples[outcome] += ' ' + std::to_string(value);
    }
    const bool zeroLength = (v[0] == v[2] && v[1] == v[3]) || (v[4] == v[6] && v[5] == v[7]);
    if (outcome == kSelfSegment && zeroLength) ++selfSegmentsFromZeroLength;
  }
  std::string summary;
  for (const auto& [outcome, count] : outcomes)
    summary += outcome + ": " + std::to_string(count) + ", e.g." + examples[outcome] + "\n";

  EXPECT_EQ(outcomes.size(), 2u) << summary;
  EXPECT_EQ(outcomes["agrees"], 390625 - 3033) << summary;
  // A zero-length segment on the other segment: there are 1529 pairs of a
  // grid point and a segment through it, counted once with segment 1 as the
  // point and once with segment 2, less the 25 pairs of two equal points.
  EXPECT_EQ(outcomes[kSelfSegment], 3033) << summary;
  EXPECT_EQ(selfSegmentsFromZeroLength, 3033) << summary;
}

}  // namespace
