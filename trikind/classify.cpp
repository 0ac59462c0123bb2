/*
 * Turns three points into a class code in two stages. The stored side lengths give the
 * semi-perimeter and then Heron's area, and an area of exactly 0 settles the degenerate kinds.
 * Otherwise the signs of the dot products at the three corners decide, computed from the
 * coordinates rather than the rounded lengths.
 */
#include "classify.h"

namespace trikind {

using text::Extended;

double sideLength(Point from, Point to) {
  const Extended dx = Extended{to.x} - Extended{from.x};
  const Extended dy = Extended{to.y} - Extended{from.y};
  const Extended squared = dx * dx + dy * dy;
  text::checkArithmetic(squared);
  return text::storeDouble(text::sqrt(squared));
}

double semiPerimeter(double p1p3, double p1p2, double p2p3) {
  const Extended sum = Extended{p1p3} + Extended{p1p2} + Extended{p2p3};
  return text::storeDouble(sum / 2);
}

Extended heronProduct(double p, double p1p3, double p1p2, double p2p3) {
  const Extended semi = p;
  const Extended product = ((semi - p1p3) * semi) * (semi - p1p2) * (semi - p2p3);
  text::checkArithmetic(product);
  return product;
}

double area(double p, double p1p3, double p1p2, double p2p3) {
  const Extended product = heronProduct(p, p1p3, p1p2, p2p3);
  // A product below 0 comes only from rounding on collinear points: taking its
  // square root would be an invalid operation, and the figure has no area.
  if (product < 0) return 0.0;
  return text::storeDouble(text::sqrt(product));
}

Extended dotProduct(Point at, Point a, Point b) {
  const Extended dot = (Extended{a.x} - Extended{at.x}) * (Extended{b.x} - Extended{at.x}) +
                       (Extended{a.y} - Extended{at.y}) * (Extended{b.y} - Extended{at.y});
  text::checkArithmetic(dot);
  return dot;
}

Measures measure(Point p1, Point p2, Point p3) {
  Measures m{};
  m.p1p3 = sideLength(p1, p3);
  m.p1p2 = sideLength(p1, p2);
  m.p2p3 = sideLength(p2, p3);
  // Needs all three lengths set, and the area below needs this result.
  m.p = semiPerimeter(m.p1p3, m.p1p2, m.p2p3);
  m.area = area(m.p, m.p1p3, m.p1p2, m.p2p3);
  return m;
}

Kind classify(Point p1, Point p2, Point p3) {
  const Measures m = measure(p1, p2, p3);
  // Must come before the corner tests: two coinciding points give a dot product of 0 and would
  // pass as a right angle.
  if (m.area == 0) {
    if (m.p == 0) return Kind::coincident;
    // For (0,0), (1,0), (2,0) the lengths are 2, 1, 1, so p1p2 equals p2p3.
    if (m.p1p3 == m.p1p2 || m.p1p2 == m.p2p3 || m.p1p3 == m.p2p3) return Kind::degenerateIsosceles;
    return Kind::degenerate;
  }
  const Extended d3 = dotProduct(p3, p1, p2);
  const Extended d2 = dotProduct(p2, p1, p3);
  const Extended d1 = dotProduct(p1, p2, p3);
  // For (0,0), (3,0), (0,4) the area is 6 and d1 is 0.
  if (d3 == 0 || d2 == 0 || d1 == 0) return Kind::right;
  if (d3 > 0 && d2 > 0 && d1 > 0) return Kind::acute;
  return Kind::obtuse;
}

}  // namespace trikind
