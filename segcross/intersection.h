// How two segments with integer end points meet: the decision procedure.
//
// The procedure runs over extended reals with the tolerance EPS, in a fixed
// order of cases; the first case that applies gives the answer. One test is
// exact instead: whether the crossing point of two non-parallel lines lies on
// both segments is decided from the input integers, because the residual test
// with the absolute EPS rejects plain crossings once the coordinates reach
// about 10^6.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace segcross {

// The eight integers as read: segment 1 from (x1, y1) to (x2, y2), segment 2
// from (x3, y3) to (x4, y4).
struct Input {
  std::int32_t x1, y1, x2, y2, x3, y3, x4, y4;
};

enum class AnswerKind {
  segment,          // the common segment from `first` to `second`
  crossingPoint,    // the crossing point of non-parallel lines, in `first`
  sharedEndPoint,   // an end point shared by collinear segments, in `first`
  overlapEndPoint,  // the single end point the overlap search found, in `first`
  none,             // no common point
};

struct Answer {
  AnswerKind kind = AnswerKind::none;
  Point first{};
  Point second{};
};

// The answer for two segments.
Answer intersectSegments(const Input& input);

// Whether the crossing point of the lines through segment 1 and segment 2
// lies on both closed segments, decided exactly. Meaningful only for lines
// that are not parallel.
bool crossingOnBothSegments(const Input& input);

}  // namespace segcross
