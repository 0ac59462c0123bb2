#include "intersection.h"

#include <utility>

#include "wide.h"

namespace segcross {

namespace {

using text::Wide;

// The sign of the cross product (q - p) x (r - p): which side of the line
// from p to q the point r lies on. Differences of 32-bit integers need 33
// bits and their products 66, so the whole computation runs in 128 bits.
int orientation(std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy, std::int64_t rx,
                std::int64_t ry) {
  const Wide cross =
      static_cast<Wide>(qx - px) * (ry - py) - static_cast<Wide>(qy - py) * (rx - px);
  return (cross > 0) - (cross < 0);
}

}  // namespace

bool crossingOnBothSegments(const Input& in) {
  // For lines that are not parallel, the crossing point lies on a closed
  // segment exactly when the end points of the other segment are not both
  // strictly on the same side of that segment's line.
  const int c = orientation(in.x1, in.y1, in.x2, in.y2, in.x3, in.y3);
  const int d = orientation(in.x1, in.y1, in.x2, in.y2, in.x4, in.y4);
  const int a = orientation(in.x3, in.y3, in.x4, in.y4, in.x1, in.y1);
  const int b = orientation(in.x3, in.y3, in.x4, in.y4, in.x2, in.y2);
  return c * d <= 0 && a * b <= 0;
}

Answer intersectSegments(const Input& input) {
  // Integers convert to extended reals exactly.
  const auto real = [](std::int32_t v) { return static_cast<Extended>(v); };
  Segment one{{real(input.x1), real(input.y1)}, {real(input.x2), real(input.y2)}};
  Segment two{{real(input.x3), real(input.y3)}, {real(input.x4), real(input.y4)}};

  const Line l1 = lineThrough(one.first, one.second);
  const Line l2 = lineThrough(two.first, two.second);

  if (samePoint(one.first, two.first) && samePoint(one.second, two.second)) {
    return {AnswerKind::segment, one.first, one.second};
  }

  // Segment 1 runs from B = (x2, y2) to A = (x1, y1) from here on, and stays
  // so: the exchange decides the order of the points in every later answer.
  // L1 is not recomputed.
  std::swap(one.first, one.second);
  const Point& b = one.first;
  const Point& a = one.second;
  const Point& c = two.first;
  const Point& d = two.second;

  if (samePoint(b, c) && samePoint(a, d)) return {AnswerKind::segment, b, a};

  Point crossing;
  if (intersectLines(l1, l2, crossing)) {
    if (crossingOnBothSegments(input)) return {AnswerKind::crossingPoint, crossing, {}};
    return {};
  }

  // Parallel lines, or the same line. samePoint is exact, so a shared end
  // point is one value in both segments.
  if (onSegment(c, b, a) && onSegment(d, b, a)) return {AnswerKind::segment, c, d};
  if (onSegment(b, c, d) && onSegment(a, c, d)) return {AnswerKind::segment, b, a};
  if (samePoint(b, c) && !onSegment(a, c, d) && !onSegment(d, b, a)) {
    return {AnswerKind::sharedEndPoint, b, {}};
  }
  if (samePoint(a, c) && !onSegment(b, c, d) && !onSegment(d, b, a)) {
    return {AnswerKind::sharedEndPoint, a, {}};
  }
  if (samePoint(b, d) && !onSegment(a, c, d) && !onSegment(c, b, a)) {
    return {AnswerKind::sharedEndPoint, b, {}};
  }
  if (samePoint(a, d) && !onSegment(b, c, d) && !onSegment(c, b, a)) {
    return {AnswerKind::sharedEndPoint, a, {}};
  }

  // The overlap search: an end point of one segment that lies on the other,
  // then the end of the common part. It runs with (P, Q) = (B, A) and
  // (R, S) = (C, D), then once more with the two segments exchanged.
  bool retried = false;
  Point& p = one.first;
  Point& q = one.second;
  Point& r = two.first;
  Point& s = two.second;
  for (;;) {
    if (onSegment(p, r, s)) {
      if (onSegment(q, r, s)) return {AnswerKind::segment, p, q};
      if (onSegment(r, p, q)) return {AnswerKind::segment, p, r};
      if (onSegment(s, p, q)) return {AnswerKind::segment, p, s};
      return {AnswerKind::overlapEndPoint, p, {}};
    }
    if (onSegment(q, r, s)) {
      if (onSegment(r, p, q)) return {AnswerKind::segment, q, r};
      if (onSegment(s, p, q)) return {AnswerKind::segment, q, s};
      return {AnswerKind::overlapEndPoint, q, {}};
    }
    if (retried) return {};
    retried = true;
    std::swap(p, r);
    std::swap(q, s);
  }
}

}  // namespace segcross
