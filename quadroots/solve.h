// Real roots of a*x^2 + b*x + c = 0.
//
// The coefficients and the roots are doubles; everything between runs in
// extended precision. The discriminant is never stored: each use computes it
// again with the same operations, so every use sees the same value. Tests are
// exact comparisons with zero (a negative zero counts as zero). A
// floating-point fault ends the run with the program's report.
#pragma once

#include "arithmetic.h"

namespace quadroots {

// The case code the answer line starts with.
enum class Code : int {
  degenerate = -1,  // a = 0 and b = 0: c is not looked at
  noRoot = 0,       // a != 0, D < 0
  linear = 1,       // a = 0, b != 0: one root
  twoRoots = 2,     // a != 0, D > 0
  doubleRoot = 3,   // a != 0, D = 0
};

// The answer: its code and its roots in the order they are written, the
// smaller first.
struct Answer {
  Code code;
  int rootCount;
  double roots[2];
};

// D = (b*b) - ((4*a)*c) in extended precision.
text::Extended discriminant(double a, double b, double c);

// (-c) / b, stored as a double.
double linearRoot(double b, double c);

// (sqrt(D) + (-b)) / (2*a), stored as a double.
double upperRoot(double a, double b, double c);

// ((-b) - sqrt(D)) / (2*a), stored as a double.
double lowerRoot(double a, double b, double c);

Answer solve(double a, double b, double c);

}  // namespace quadroots
