/*
 * Turns point pairs into line coefficients, solves two lines for their crossing by determinants,
 * and tests points against segments. Comparisons use the absolute tolerance EPS, except samePoint,
 * which is exact. No function keeps state between calls.
 */
#include "geometry.h"

namespace segcross {

Line lineThrough(const Point& p, const Point& q) {
  Line line;
  line.a = p.y - q.y;
  line.b = q.x - p.x;
  line.c = ((-line.a) * p.x) - (line.b * p.y);
  return line;
}

bool nearlyEqual(Extended u, Extended v) {
  return text::fabs(u - v) <= EPS;
}

Extended det2(Extended p, Extended q, Extended r, Extended s) {
  const Extended first = p * s;
  const Extended second = q * r;
  return first - second;
}

bool intersectLines(const Line& l1, const Line& l2, Point& crossing) {
  const Extended det = det2(l1.a, l2.a, l1.b, l2.b);
  // Returns before the divisions, with crossing left untouched.
  if (nearlyEqual(det, 0)) return false;
  // Each determinant changes its sign before the division: when it is a zero
  // of the other sign than det, the coordinate comes out as -0.
  crossing.x = (-det2(l1.c, l2.c, l1.b, l2.b)) / det;
  crossing.y = (-det2(l1.a, l2.a, l1.c, l2.c)) / det;
  return true;
}

bool lessOrNear(Extended u, Extended v) {
  return u <= v || nearlyEqual(u, v);
}

bool greaterOrNear(Extended u, Extended v) {
  return u >= v || nearlyEqual(u, v);
}

bool between(Extended v, Extended p, Extended q) {
  return (lessOrNear(p, v) && lessOrNear(v, q)) || (greaterOrNear(p, v) && greaterOrNear(v, q));
}

bool onSegment(const Point& p, const Point& q, const Point& r) {
  // The box tests are needed because points on the line beyond the ends also have a residual near
  // 0. When q equals r, a, b and c are all 0 and the box alone decides.
  if (!between(p.x, q.x, r.x)) return false;
  if (!between(p.y, q.y, r.y)) return false;
  const Line line = lineThrough(q, r);
  const Extended residual = (line.a * p.x + line.b * p.y) + line.c;
  return text::fabs(residual) <= EPS;
}

bool samePoint(const Point& p, const Point& q) {
  return p.x == q.x && p.y == q.y;
}

}  // namespace segcross
