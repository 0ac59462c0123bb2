#include "lattice.h"

#include <algorithm>

namespace latticecross {

namespace {

Wide cross(std::int64_t p, std::int64_t q, std::int64_t r, std::int64_t s) {
  return static_cast<Wide>(p) * q - static_cast<Wide>(r) * s;
}

bool isPoint(const IntSegment& S) {
  return S.P1 == S.P2;
}

bool onLine(const LineCoeffs& L, const IntPoint& P) {
  return static_cast<Wide>(L.a) * P.x + static_cast<Wide>(L.b) * P.y + L.c == 0;
}

// lower <= n / d <= upper for d > 0.
bool between(std::int32_t lower, Wide n, Wide d, std::int32_t upper) {
  return lower * d <= n && n <= upper * d;
}

// The product of two coordinate differences is negative: the two points lie
// on opposite sides of the shared end point in this coordinate.
bool opposite(std::int32_t shared, std::int32_t one, std::int32_t other) {
  const std::int64_t first = static_cast<std::int64_t>(one) - shared;
  const std::int64_t second = static_cast<std::int64_t>(other) - shared;
  return static_cast<Wide>(first) * second < 0;
}

bool runAway(const IntPoint& shared, const IntPoint& one, const IntPoint& other) {
  return opposite(shared.x, one.x, other.x) || opposite(shared.y, one.y, other.y);
}

}  // namespace

LineCoeffs LineOf(const IntSegment& S) {
  const std::int64_t x1 = S.P1.x, y1 = S.P1.y, x2 = S.P2.x, y2 = S.P2.y;
  // c as P2.x·P1.y − P1.x·P2.y: each product stays within 2^62 and so does
  // their difference's distance from 2^63, while the other form of c,
  // (P1.y − P2.y)·P1.x + (P2.x − P1.x)·P1.y, has terms up to 2^63.
  return {y2 - y1, x1 - x2, x2 * y1 - x1 * y2};
}

bool SameSegment(const IntSegment& S1, const IntSegment& S2) {
  return UpperEnd(S1.P1, S1.P2) == UpperEnd(S2.P1, S2.P2) &&
         LowerEnd(S1.P1, S1.P2) == LowerEnd(S2.P1, S2.P2);
}

bool OnOneLine(const IntSegment& S1, const LineCoeffs& L1, const IntSegment& S2,
               const LineCoeffs& L2) {
  if (isPoint(S1)) return isPoint(S2) || onLine(L2, S1.P1);
  if (isPoint(S2)) return onLine(L1, S2.P1);
  // Two lines are one when their coefficient triples are proportional. The
  // third product matters for vertical lines: with b1 = b2 = 0 the first two
  // vanish whatever the lines' x.
  return cross(L1.a, L2.b, L2.a, L1.b) == 0 && cross(L1.b, L2.c, L2.b, L1.c) == 0 &&
         cross(L1.c, L2.a, L2.c, L1.a) == 0;
}

bool AreParallel(const LineCoeffs& L1, const LineCoeffs& L2) {
  return cross(L1.a, L2.b, L2.a, L1.b) == 0;
}

CrossingPoint CrossingOf(const LineCoeffs& L1, const LineCoeffs& L2) {
  CrossingPoint X;
  X.det = cross(L1.a, L2.b, L2.a, L1.b);
  X.nx = cross(L1.b, L2.c, L2.b, L1.c);
  X.ny = cross(L2.a, L1.c, L1.a, L2.c);
  // One conversion of each integer and one division each: a zero numerator
  // over a negative det gives a negative zero, which is written with its sign.
  const Extended det = text::extendedFromWide(X.det);
  X.x = text::extendedFromWide(X.nx) / det;
  X.y = text::extendedFromWide(X.ny) / det;
  return X;
}

bool InBox(const IntSegment& S, const CrossingPoint& X) {
  const bool negative = X.det < 0;
  const Wide d = negative ? -X.det : X.det;
  const Wide nx = negative ? -X.nx : X.nx;
  const Wide ny = negative ? -X.ny : X.ny;
  const auto [xLow, xHigh] = std::minmax(S.P1.x, S.P2.x);
  const auto [yLow, yHigh] = std::minmax(S.P1.y, S.P2.y);
  return between(xLow, nx, d, xHigh) && between(yLow, ny, d, yHigh);
}

bool precedes(const IntPoint& P, const IntPoint& Q) {
  return P.y < Q.y || (P.y == Q.y && P.x < Q.x);
}

IntPoint UpperEnd(const IntPoint& P, const IntPoint& Q) {
  if (P.y != Q.y) return P.y > Q.y ? P : Q;
  return P.x > Q.x ? P : Q;
}

IntPoint LowerEnd(const IntPoint& P, const IntPoint& Q) {
  if (P.y != Q.y) return P.y > Q.y ? Q : P;
  return P.x > Q.x ? Q : P;
}

bool TouchOpposite(const IntPoint& A, const IntPoint& B, const IntPoint& C, const IntPoint& D) {
  if (A == C && runAway(A, B, D)) return true;
  if (A == D && runAway(A, B, C)) return true;
  if (B == C && runAway(B, A, D)) return true;
  if (B == D && runAway(B, A, C)) return true;
  return false;
}

bool AreApart(const IntPoint& U1, const IntPoint& D1, const IntPoint& U2, const IntPoint& D2) {
  return precedes(U2, D1) || precedes(U1, D2);
}

CommonStretch CommonPart(const IntSegment& S1, const IntSegment& S2, bool HasCommonPart) {
  const IntPoint U1 = UpperEnd(S1.P1, S1.P2), D1 = LowerEnd(S1.P1, S1.P2);
  const IntPoint U2 = UpperEnd(S2.P1, S2.P2), D2 = LowerEnd(S2.P1, S2.P2);
  CommonStretch common{UpperEnd(D2, D1), LowerEnd(U1, U2), HasCommonPart};
  if (TouchOpposite(S1.P1, S1.P2, S2.P1, S2.P2)) common.HasCommonPart = false;
  if (AreApart(U1, D1, U2, D2)) common.HasCommonPart = false;
  return common;
}

namespace {

Answer segment(const IntPoint& first, const IntPoint& second) {
  Answer answer;
  answer.kind = AnswerKind::commonSegment;
  answer.first = first;
  answer.second = second;
  return answer;
}

Answer point(const IntPoint& P) {
  Answer answer;
  answer.kind = AnswerKind::sharedEndPoint;
  answer.first = P;
  return answer;
}

Answer crossing(const CrossingPoint& X) {
  Answer answer;
  answer.kind = AnswerKind::crossingPoint;
  answer.x = X.x;
  answer.y = X.y;
  return answer;
}

Answer none() {
  return Answer{};
}

// The answer for two segments on one line. `HasCommonPart` is set before
// the common part is taken, which may clear it.
Answer collinearAnswer(const IntSegment& S1, const IntSegment& S2) {
  const CommonStretch common = CommonPart(S1, S2, /*HasCommonPart=*/true);
  if (common.HasCommonPart) return segment(common.lower, common.upper);
  // What is left in common is at most one point, an end point of both.
  if (S1.P1 == S2.P1) return point(S1.P1);
  if (S1.P2 == S2.P1) return point(S1.P2);
  if (S1.P1 == S2.P2) return point(S1.P1);
  if (S1.P2 == S2.P2) return point(S1.P2);
  return none();
}

}  // namespace

Answer chooseAnswer(const IntSegment& S1, const IntSegment& S2) {
  const LineCoeffs L1 = LineOf(S1);
  const LineCoeffs L2 = LineOf(S2);
  // S1 is written as read, also when S2 lists its end points the other way.
  if (SameSegment(S1, S2)) return segment(S1.P1, S1.P2);
  if (OnOneLine(S1, L1, S2, L2)) return collinearAnswer(S1, S2);
  if (AreParallel(L1, L2)) return none();
  const CrossingPoint X = CrossingOf(L1, L2);
  if (InBox(S1, X) && InBox(S2, X)) return crossing(X);
  return none();
}

}  // namespace latticecross
