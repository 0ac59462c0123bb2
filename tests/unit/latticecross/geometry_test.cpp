// Every pair of segments with coordinates in -2..2 against the common points
// that exact rational geometry finds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "lattice.h"

namespace latticecross {
namespace {

struct Rational {
  std::int64_t num = 0;
  std::int64_t den = 1;

  Rational(std::int64_t n = 0, std::int64_t d = 1) {
    if (d < 0) n = -n, d = -d;
    const std::int64_t g = std::gcd(n, d);
    num = n / g;
    den = d / g;
  }
  friend Rational operator+(Rational p, Rational q) {
    return {p.num * q.den + q.num * p.den, p.den * q.den};
  }
  friend Rational operator-(Rational p, Rational q) {
    return {p.num * q.den - q.num * p.den, p.den * q.den};
  }
  friend Rational operator*(Rational p, Rational q) { return {p.num * q.num, p.den * q.den}; }
  friend Rational operator/(Rational p, Rational q) { return {p.num * q.den, p.den * q.num}; }
  friend bool operator==(Rational p, Rational q) { return p.num == q.num && p.den == q.den; }
  friend bool operator<(Rational p, Rational q) { return p.num * q.den < q.num * p.den; }
  friend bool operator<=(Rational p, Rational q) { return !(q < p); }
};

struct Point {
  Rational x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

Point operator+(Point p, Point q) {
  return {p.x + q.x, p.y + q.y};
}
Point operator-(Point p, Point q) {
  return {p.x - q.x, p.y - q.y};
}
Point operator*(Rational t, Point p) {
  return {t * p.x, t * p.y};
}
Rational crossProduct(Point p, Point q) {
  return p.x * q.y - p.y * q.x;
}
Rational dotProduct(Point p, Point q) {
  return p.x * q.x + p.y * q.y;
}

// The set of common points: empty, one point, or a stretch between two
// different points.
struct Common {
  int count = 0;  // 0, 1 (first), or 2 (a stretch from first to second)
  Point first, second;
};

Common nothing() {
  return {};
}
Common single(Point p) {
  return {1, p, p};
}

// The common points of the closed segments AB and CD, any of them possibly a point.
Common commonPoints(Point A, Point B, Point C, Point D) {
  const Point d1 = B - A, d2 = D - C;
  const bool point1 = A == B, point2 = C == D;
  if (point1 && point2) return A == C ? single(A) : nothing();
  if (point1) std::swap(A, C), std::swap(B, D);
  // Now AB has positive length; the parameter of a point on its line is t in
  // A + t·(B - A), and AB itself is 0 <= t <= 1.
  const Point d = B - A;
  const auto onLine = [&](Point P) { return crossProduct(d, P - A) == Rational(0); };
  const auto parameter = [&](Point P) { return dotProduct(P - A, d) / dotProduct(d, d); };
  if (point1 || point2) {
    if (!onLine(C)) return nothing();
    const Rational t = parameter(C);
    return Rational(0) <= t && t <= Rational(1) ? single(C) : nothing();
  }
  const Rational det = crossProduct(d1, d2);
  if (det == Rational(0)) {
    if (!onLine(C)) return nothing();
    Rational tC = parameter(C), tD = parameter(D);
    if (tD < tC) std::swap(tC, tD);
    const Rational low = tC < Rational(0) ? Rational(0) : tC;
    const Rational high = Rational(1) < tD ? Rational(1) : tD;
    if (high < low) return nothing();
    if (low == high) return single(A + low * d);
    return {2, A + low * d, A + high * d};
  }
  const Rational t = crossProduct(C - A, d2) / det;
  const Rational u = crossProduct(C - A, d1) / det;
  if (t < Rational(0) || Rational(1) < t || u < Rational(0) || Rational(1) < u) return nothing();
  return single(A + t * d1);
}

Point exact(IntPoint P) {
  return {Rational(P.x), Rational(P.y)};
}

// The extended value the program writes for a rational coordinate: one
// correctly rounded division.
bool writtenAs(Extended value, Rational exactValue) {
  const Extended rounded =
      static_cast<Extended>(exactValue.num) / static_cast<Extended>(exactValue.den);
  return value == rounded;
}

TEST(ChooseAnswer, AgreesWithExactGeometryInASmallBox) {
  constexpr int kLow = -2, kHigh = 2;
  constexpr int kSide = kHigh - kLow + 1;
  constexpr int kSegments = kSide * kSide * kSide * kSide;
  const auto segmentNumber = [](int n) {
    IntSegment S;
    S.P1.x = kLow + n % kSide;
    S.P1.y = kLow + n / kSide % kSide;
    S.P2.x = kLow + n / (kSide * kSide) % kSide;
    S.P2.y = kLow + n / (kSide * kSide * kSide);
    return S;
  };
  int failures = 0;
  int counts[4] = {};
  for (int i = 0; i < kSegments && failures < 10; ++i) {
    for (int j = 0; j < kSegments && failures < 10; ++j) {
      const IntSegment S1 = segmentNumber(i), S2 = segmentNumber(j);
      const Answer answer = chooseAnswer(S1, S2);
      const Common common = commonPoints(exact(S1.P1), exact(S1.P2), exact(S2.P1), exact(S2.P2));
      ++counts[static_cast<int>(answer.kind)];
      bool agrees = false;
      switch (answer.kind) {
        case AnswerKind::commonSegment:
          // A segment with equal ends is the single point where a zero-length
          // segment lies on the other.
          if (answer.first == answer.second) {
            agrees = common.count == 1 && common.first == exact(answer.first);
          } else {
            agrees =
                common.count == 2 &&
                ((common.first == exact(answer.first) && common.second == exact(answer.second)) ||
                 (common.first == exact(answer.second) && common.second == exact(answer.first)));
          }
          break;
        case AnswerKind::sharedEndPoint:
          agrees = common.count == 1 && common.first == exact(answer.first);
          break;
        case AnswerKind::crossingPoint:
          agrees = common.count == 1 && writtenAs(answer.x, common.first.x) &&
                   writtenAs(answer.y, common.first.y);
          break;
        case AnswerKind::noCommonPoint:
          agrees = common.count == 0;
          break;
      }
      if (!agrees) {
        ++failures;
        ADD_FAILURE() << "segments (" << S1.P1.x << ' ' << S1.P1.y << ' ' << S1.P2.x << ' '
                      << S1.P2.y << ") and (" << S2.P1.x << ' ' << S2.P1.y << ' ' << S2.P2.x << ' '
                      << S2.P2.y << "): answer kind " << static_cast<int>(answer.kind) << ", "
                      << common.count << " common point(s)";
      }
    }
  }
  // Every kind of answer occurs in the box.
  for (const int count : counts) EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace latticecross
