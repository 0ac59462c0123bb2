/*
 * Picks the case from a, then b, then the discriminant's sign, so that linearRoot never divides by
 * a zero b, nor the other root functions by a zero a.
 */
#include "solve.h"

namespace quadroots {

using text::Extended;

Extended discriminant(double a, double b, double c) {
  // Widening one factor first makes each product run in Extended, not in double.
  const Extended d = Extended{b} * b - (4 * Extended{a}) * c;
  text::checkArithmetic(d);
  return d;
}

double linearRoot(double b, double c) {
  return text::storeDouble(-Extended{c} / b);
}

double upperRoot(double a, double b, double c) {
  const Extended numerator = text::sqrt(discriminant(a, b, c)) + (-Extended{b});
  return text::storeDouble(numerator / (2 * Extended{a}));
}

double lowerRoot(double a, double b, double c) {
  const Extended numerator = (-Extended{b}) - text::sqrt(discriminant(a, b, c));
  return text::storeDouble(numerator / (2 * Extended{a}));
}

Answer solve(double a, double b, double c) {
  if (a == 0) {
    if (b == 0) return {Code::degenerate, 0, {}};
    return {Code::linear, 1, {linearRoot(b, c), 0}};
  }
  if (discriminant(a, b, c) > 0) {
    const double x1 = upperRoot(a, b, c);
    const double x2 = lowerRoot(a, b, c);
    // A negative a swaps the order: -1, 0, 4 gives x1 = -2 and x2 = 2.
    if (x1 < x2) return {Code::twoRoots, 2, {x1, x2}};
    return {Code::twoRoots, 2, {x2, x1}};
  }
  // With a zero root term, both formulas reduce to -b / (2*a).
  if (discriminant(a, b, c) == 0) return {Code::doubleRoot, 1, {upperRoot(a, b, c), 0}};
  return {Code::noRoot, 0, {}};
}

}  // namespace quadroots
