// Classification of the figure spanned by three plane points.
//
// Every test is exact, with no tolerance. The coordinates, the side lengths,
// the semi-perimeter and the area are rounded to doubles where the program
// stores them; everything else runs in extended precision. A floating-point
// fault in any step ends the run with the program's report.
#pragma once

#include "arithmetic.h"

namespace trikind {

struct Point {
  double x;
  double y;
};

// The class code the program writes.
enum class Kind : int {
  coincident = 0,           // all three points are one
  degenerateIsosceles = 1,  // area 0, two side lengths equal
  degenerate = 2,           // area 0, all side lengths different
  acute = 3,
  right = 4,
  obtuse = 5,
};

// The stored measures of the figure; p is the semi-perimeter.
struct Measures {
  double p1p3;
  double p1p2;
  double p2p3;
  double p;
  double area;
};

// |from to| = sqrt((to.x - from.x)^2 + (to.y - from.y)^2), stored as a double.
double sideLength(Point from, Point to);

// (p1p3 + p1p2 + p2p3) / 2, added in that order, stored as a double.
double semiPerimeter(double p1p3, double p1p2, double p2p3);

// The product under the square root of Heron's formula,
// ((p - p1p3) * p) * (p - p1p2) * (p - p2p3), multiplied in that order.
text::Extended heronProduct(double p, double p1p3, double p1p2, double p2p3);

// sqrt(heronProduct(...)), stored as a double. For collinear points rounding
// can make the product slightly negative; such a figure has no area, so the
// answer is then exactly 0.
double area(double p, double p1p3, double p1p2, double p2p3);

// The dot product of the sides from `at` to `a` and from `at` to `b`, in
// extended precision; it is never stored.
text::Extended dotProduct(Point at, Point a, Point b);

Measures measure(Point p1, Point p2, Point p3);

Kind classify(Point p1, Point p2, Point p3);

}  // namespace trikind
