// Within -645..645 no product of the 32-bit rules leaves the 32-bit range, so
// there the wide arithmetic must give exactly their answers. The one
// deliberate difference: two segments count as collinear only when they lie
// on one common line (32-bit rules: also two different vertical lines, and a
// point with any segment).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "lattice.h"
#include "question.h"

namespace latticecross {
namespace {

using testing::Coordinates;

// The rules in 32-bit integers, written out as the reference.
namespace original {

struct Line {
  std::int32_t a, b, c;
};

Line lineOf(const IntSegment& S) {
  return {S.P2.y - S.P1.y, S.P1.x - S.P2.x,
          (S.P1.y - S.P2.y) * S.P1.x + (S.P2.x - S.P1.x) * S.P1.y};
}

IntPoint upperEnd(IntPoint P, IntPoint Q) {
  if (P.y > Q.y) return P;
  if (P.y < Q.y) return Q;
  return P.x > Q.x ? P : Q;
}

IntPoint lowerEnd(IntPoint P, IntPoint Q) {
  if (P.y > Q.y) return Q;
  if (P.y < Q.y) return P;
  return P.x > Q.x ? Q : P;
}

bool onOneLine(const Line& L1, const Line& L2) {
  return L1.a * L2.b - L2.a * L1.b == 0 && L1.b * L2.c - L2.b * L1.c == 0;
}

bool areParallel(const Line& L1, const Line& L2) {
  return L1.a * L2.b - L2.a * L1.b == 0;
}

// Each bound minus the coordinate, in extended precision, tested for its sign.
bool inBox(const IntSegment& S, Extended x, Extended y) {
  const auto [xLow, xHigh] = std::minmax(S.P1.x, S.P2.x);
  const auto [yLow, yHigh] = std::minmax(S.P1.y, S.P2.y);
  return static_cast<Extended>(xLow) - x <= 0 && static_cast<Extended>(xHigh) - x >= 0 &&
         static_cast<Extended>(yLow) - y <= 0 && static_cast<Extended>(yHigh) - y >= 0;
}

bool touchOpposite(IntPoint A, IntPoint B, IntPoint C, IntPoint D) {
  if (A == C && ((B.x - A.x) * (D.x - A.x) < 0 || (B.y - A.y) * (D.y - A.y) < 0)) return true;
  if (A == D && ((B.x - A.x) * (C.x - A.x) < 0 || (B.y - A.y) * (C.y - A.y) < 0)) return true;
  if (B == C && ((A.x - B.x) * (D.x - B.x) < 0 || (A.y - B.y) * (D.y - B.y) < 0)) return true;
  if (B == D && ((A.x - B.x) * (C.x - B.x) < 0 || (A.y - B.y) * (C.y - B.y) < 0)) return true;
  return false;
}

bool areApart(IntPoint U1, IntPoint D1, IntPoint U2, IntPoint D2) {
  return U2.y < D1.y || (U2.y == D1.y && U2.x < D1.x) || U1.y < D2.y ||
         (U1.y == D2.y && U1.x < D2.x);
}

Answer answer(const IntSegment& S1, const IntSegment& S2) {
  Answer a;
  const auto segment = [&](IntPoint first, IntPoint second) {
    a.kind = AnswerKind::commonSegment;
    a.first = first;
    a.second = second;
    return a;
  };
  const auto point = [&](IntPoint P) {
    a.kind = AnswerKind::sharedEndPoint;
    a.first = P;
    return a;
  };
  const Line L1 = lineOf(S1), L2 = lineOf(S2);
  bool hasCommonPart = true;
  if (upperEnd(S1.P1, S1.P2) == upperEnd(S2.P1, S2.P2) &&
      lowerEnd(S1.P1, S1.P2) == lowerEnd(S2.P1, S2.P2)) {
    return segment(S1.P1, S1.P2);
  }
  if (onOneLine(L1, L2)) {
    const IntPoint U1 = upperEnd(S1.P1, S1.P2), D1 = lowerEnd(S1.P1, S1.P2);
    const IntPoint U2 = upperEnd(S2.P1, S2.P2), D2 = lowerEnd(S2.P1, S2.P2);
    const IntPoint lower = upperEnd(D2, D1), upper = lowerEnd(U1, U2);
    if (touchOpposite(S1.P1, S1.P2, S2.P1, S2.P2)) hasCommonPart = false;
    if (areApart(U1, D1, U2, D2)) hasCommonPart = false;
    if (hasCommonPart) return segment(lower, upper);
    if (S1.P1 == S2.P1) return point(S1.P1);
    if (S1.P2 == S2.P1) return point(S1.P2);
    if (S1.P1 == S2.P2) return point(S1.P1);
    if (S1.P2 == S2.P2) return point(S1.P2);
    return a;
  }
  if (areParallel(L1, L2)) return a;
  const std::int32_t det = L1.a * L2.b - L2.a * L1.b;
  const std::int32_t nx = L1.b * L2.c - L2.b * L1.c;
  const std::int32_t ny = L2.a * L1.c - L1.a * L2.c;
  const Extended x = static_cast<Extended>(nx) / static_cast<Extended>(det);
  const Extended y = static_cast<Extended>(ny) / static_cast<Extended>(det);
  if (inBox(S1, x, y) && inBox(S2, x, y)) {
    a.kind = AnswerKind::crossingPoint;
    a.x = x;
    a.y = y;
  }
  return a;
}

}  // namespace original

bool sameAnswer(const Answer& p, const Answer& q) {
  if (p.kind != q.kind) return false;
  switch (p.kind) {
    case AnswerKind::commonSegment:
      return p.first == q.first && p.second == q.second;
    case AnswerKind::sharedEndPoint:
      return p.first == q.first;
    case AnswerKind::crossingPoint:
      return p.x == q.x && text::signbit(p.x) == text::signbit(q.x) && p.y == q.y &&
             text::signbit(p.y) == text::signbit(q.y);
    case AnswerKind::noCommonPoint:
      return true;
  }
  return false;
}

// Inputs that reach every path: coordinates anywhere in the range, near the
// origin, at the range's ends, and four points on one line (vertical and
// horizontal lines and repeated points included).
class Inputs {
 public:
  Coordinates next() {
    Coordinates c{};
    switch (pick(0, 3)) {
      case 0:
        for (auto& v : c) v = pick(-kLimit, kLimit);
        break;
      case 1:
        for (auto& v : c) v = pick(-3, 3);
        break;
      case 2:
        for (auto& v : c) v = kEnds[pick(0, 4)];
        break;
      default: {
        const std::int32_t dx = pick(-3, 3), dy = pick(-3, 3);
        const std::int32_t x0 = pick(-600, 600), y0 = pick(-600, 600);
        for (int i = 0; i < 8; i += 2) {
          const std::int32_t t = pick(-10, 10);
          c[i] = x0 + t * dx;
          c[i + 1] = y0 + t * dy;
        }
        // Now and then a different vertical line or a point off the line.
        if (pick(0, 3) == 0) c[4 + 2 * pick(0, 1)] += pick(-2, 2);
        break;
      }
    }
    return c;
  }

  static constexpr std::int32_t kLimit = 645;

 private:
  static constexpr std::int32_t kEnds[5] = {-645, -644, 0, 644, 645};
  std::int32_t pick(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(engine_);
  }
  std::mt19937_64 engine_{20240611};
};

TEST(ChooseAnswer, MatchesThe32BitRulesWithinTheirExactRange) {
  Inputs inputs;
  constexpr int kRuns = 400000;
  int differentCollinear = 0;  // the 32-bit rules call them collinear, geometry does not
  int differentAnswers = 0;    // ... and that changes the answer
  int mismatches = 0;
  int kinds[4] = {};
  for (int run = 0; run < kRuns && mismatches < 10; ++run) {
    const Coordinates c = inputs.next();
    const auto [S1, S2] = testing::segmentsFor(c);
    const Answer wide = chooseAnswer(S1, S2);
    const Answer reference = original::answer(S1, S2);
    const bool sameSegment = SameSegment(S1, S2);
    const bool collinear = OnOneLine(S1, LineOf(S1), S2, LineOf(S2));
    const bool collinearBefore = original::onOneLine(original::lineOf(S1), original::lineOf(S2));
    ++kinds[static_cast<int>(wide.kind)];
    if (!sameSegment && collinear != collinearBefore) {
      // Only ever in that direction, and then the segments share no point.
      EXPECT_TRUE(collinearBefore);
      EXPECT_EQ(wide.kind, AnswerKind::noCommonPoint);
      ++differentCollinear;
      if (!sameAnswer(wide, reference)) ++differentAnswers;
      continue;
    }
    if (!sameAnswer(wide, reference)) {
      ++mismatches;
      ADD_FAILURE() << "input " << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << c[3] << ' ' << c[4]
                    << ' ' << c[5] << ' ' << c[6] << ' ' << c[7] << ": kinds "
                    << static_cast<int>(wide.kind) << " and " << static_cast<int>(reference.kind);
    }
  }
  // The deliberate difference shows up, and stays a small share of the inputs.
  EXPECT_GT(differentAnswers, 0);
  EXPECT_LT(differentCollinear, kRuns / 20);
  for (const int count : kinds) EXPECT_GT(count, 100);
  std::printf("%d inputs, %d collinear only by the 32-bit rules (%d answered differently)\n", kRuns,
              differentCollinear, differentAnswers);
}

}  // namespace
}  // namespace latticecross
