// How two segments with integer end points meet: along a common segment, in
// one point, or not at all.
//
// Every decision is exact integer arithmetic. The coordinates are 32-bit, so
// the line coefficients need 64 bits and the products of coefficients up to
// 97 bits: they are formed in `Wide` (128 bits), and no value below can
// overflow whatever the input. Extended reals appear only for the crossing
// point of two lines that are not parallel, which is written as a real.
#pragma once

#include <cstdint>

#include "arithmetic.h"
#include "wide.h"

namespace latticecross {

using text::Extended;
using text::Wide;

struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

// The end points in the order in which they were read; they may coincide.
struct IntSegment {
  IntPoint P1;
  IntPoint P2;
};

// a·x + b·y + c = 0 for every point of the line through a segment's end
// points. a and b are differences of coordinates (33 bits), c a difference of
// two coordinate products (at most 2^63 - 2^31 in magnitude). A segment whose
// end points coincide has a = b = c = 0.
struct LineCoeffs {
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t c = 0;
};

// The crossing point of two lines that are not parallel: exactly
// (nx / det, ny / det), and as extended reals x and y, each one division of
// the exactly converted integers.
struct CrossingPoint {
  Wide nx = 0;
  Wide ny = 0;
  Wide det = 1;
  Extended x = 0;
  Extended y = 0;
};

// The part two collinear segments have in common, from its lower to its
// upper end in the end-point order, and whether it is really there.
struct CommonStretch {
  IntPoint lower;
  IntPoint upper;
  bool HasCommonPart = true;
};

LineCoeffs LineOf(const IntSegment& S);

// The same two end points, in either order.
bool SameSegment(const IntSegment& S1, const IntSegment& S2);

// Both segments lie on one common line. A segment of zero length has no line
// of its own (its coefficients are all 0): it shares one with the other
// segment when its point lies on the other's line, and two points always do.
bool OnOneLine(const IntSegment& S1, const LineCoeffs& L1, const IntSegment& S2,
               const LineCoeffs& L2);

bool AreParallel(const LineCoeffs& L1, const LineCoeffs& L2);

// Cramer's rule; the lines must not be parallel.
CrossingPoint CrossingOf(const LineCoeffs& L1, const LineCoeffs& L2);

// The crossing point lies in the segment's bounding box, bounds included,
// compared exactly as a fraction.
bool InBox(const IntSegment& S, const CrossingPoint& X);

// End-point order: y first, then x. P precedes Q when it is lower.
bool precedes(const IntPoint& P, const IntPoint& Q);
IntPoint UpperEnd(const IntPoint& P, const IntPoint& Q);
IntPoint LowerEnd(const IntPoint& P, const IntPoint& Q);

// The segments AB and CD share an end point and run away from it in opposite
// directions.
bool TouchOpposite(const IntPoint& A, const IntPoint& B, const IntPoint& C, const IntPoint& D);

// One segment ends before the other begins in the end-point order.
bool AreApart(const IntPoint& U1, const IntPoint& D1, const IntPoint& U2, const IntPoint& D2);

// The common part of two collinear segments. `HasCommonPart` is the flag as
// set before the answer is chosen; it is cleared when the segments only
// touch at an end point or lie apart.
CommonStretch CommonPart(const IntSegment& S1, const IntSegment& S2, bool HasCommonPart);

enum class AnswerKind {
  commonSegment,   // "SEGMENT" and two end points as integers
  sharedEndPoint,  // "POINT" and one point as integers
  crossingPoint,   // "POINT" and two reals
  noCommonPoint,   // "NONE"
};

struct Answer {
  AnswerKind kind = AnswerKind::noCommonPoint;
  IntPoint first;   // commonSegment: the end written first; sharedEndPoint: the point
  IntPoint second;  // commonSegment: the end written second
  Extended x = 0;   // crossingPoint
  Extended y = 0;
};

// The answer for two segments with their end points as read.
Answer chooseAnswer(const IntSegment& S1, const IntSegment& S2);

}  // namespace latticecross
