// Plane geometry over extended reals with an absolute tolerance.
//
// Every product, sum and quotient below is one extended-precision operation
// rounded to nearest, in the order written: the order decides the last bits
// of a result and the sign of a zero result, and both show in the answers.
#pragma once

#include "arithmetic.h"

namespace segcross {

using text::Extended;

// The one tolerance: 10^-9 rounded to the nearest extended value. It is
// absolute and does not scale with the size of the coordinates.
inline constexpr Extended EPS = text::extendedFromParts(0x89705F4136B4A597, -93);

struct Point {
  Extended x;
  Extended y;
};

struct Segment {
  Point first;
  Point second;
};

// The line a*x + b*y + c = 0.
struct Line {
  Extended a;
  Extended b;
  Extended c;
};

// a = P.y - Q.y, b = Q.x - P.x, c = ((-a)*P.x) - (b*P.y).
Line lineThrough(const Point& p, const Point& q);

// |u - v| <= EPS.
bool nearlyEqual(Extended u, Extended v);

// p*s - q*r: the product p*s first, then q*r, then the difference.
Extended det2(Extended p, Extended q, Extended r, Extended s);

// False when the lines are parallel or the same line (their determinant is
// within EPS of 0). Otherwise true, with the crossing point in `crossing`.
bool intersectLines(const Line& l1, const Line& l2, Point& crossing);

// u <= v, or u nearly equal to v.
bool lessOrNear(Extended u, Extended v);
// u >= v, or u nearly equal to v.
bool greaterOrNear(Extended u, Extended v);
// v lies between p and q, in either order, with tolerance.
bool between(Extended v, Extended p, Extended q);

// P lies on the closed segment from Q to R, with tolerance: within the
// segment's box in x and in y, and with a residual on the line through Q and R
// of at most EPS. A segment whose end points are equal acts as a point.
bool onSegment(const Point& p, const Point& q, const Point& r);

// Exact equality of both coordinates (no tolerance).
bool samePoint(const Point& p, const Point& q);

}  // namespace segcross
