#include "classify.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace {

using trikind::Kind;
using trikind::Point;

struct Figure {
  Point p1, p2, p3;
  Kind kind;
};

TEST(Classify, EveryClass) {
  const Figure figures[] = {
      {{0, 0}, {0, 0}, {0, 0}, Kind::coincident},
      {{2, 3}, {2, 3}, {2, 3}, Kind::coincident},
      {{0, 0}, {0, 0}, {1, 1}, Kind::degenerateIsosceles},  // |P1P3| = |P2P3|
      {{0, 0}, {1, 1}, {2, 2}, Kind::degenerateIsosceles},  // |P1P2| = |P2P3|
      {{0, 0}, {1, 1}, {1, 1}, Kind::degenerateIsosceles},  // |P1P2| = |P1P3|
      {{0, 0}, {1, 0}, {3, 0}, Kind::degenerate},
      {{0, 0}, {4, 0}, {0, 3}, Kind::right},   // at P1
      {{4, 0}, {0, 3}, {0, 0}, Kind::right},   // at P3
      {{0, 3}, {0, 0}, {4, 0}, Kind::right},   // at P2
      {{0, 0}, {1, 1}, {-1, 1}, Kind::right},  // irrational sides, exact zero dot product
      {{0, 0}, {2, 0}, {1, 5}, Kind::acute},
      {{0, 0}, {4, 0}, {5, 1}, Kind::obtuse},
      {{0, 0}, {2, 0}, {1, 0.1}, Kind::obtuse},  // flat, obtuse at P3
      {{-0.0, 0}, {0, -0.0}, {0, 0}, Kind::coincident},
  };
  for (const Figure& f : figures) {
    EXPECT_EQ(trikind::classify(f.p1, f.p2, f.p3), f.kind)
        << "(" << f.p1.x << "," << f.p1.y << ") (" << f.p2.x << "," << f.p2.y << ") (" << f.p3.x
        << "," << f.p3.y << ")";
  }
}

TEST(Classify, StoredMeasures) {
  const trikind::Measures m = trikind::measure({0, 0}, {4, 0}, {0, 3});
  EXPECT_EQ(m.p1p3, 3);
  EXPECT_EQ(m.p1p2, 4);
  EXPECT_EQ(m.p2p3, 5);
  EXPECT_EQ(m.p, 6);
  EXPECT_EQ(m.area, 6);
  // The dot products are kept in extended precision: in doubles the two
  // products of this one would round to the same value and cancel.
  const double big = 4294967297.0;  // 2^32 + 1: its square needs 65 bits
  EXPECT_EQ(trikind::dotProduct({0, 0}, {big, 1}, {big, -1}), text::Extended{big} * big - 1);
}

// Three collinear points whose Heron product comes out below zero through
// rounding: the square root of it would be an invalid operation. The figure
// has no area, and all its sides differ.
TEST(Classify, NegativeHeronProductIsNoArea) {
  const Point p1{-17, -20}, p2{-9, -6}, p3{-37, -55};
  const trikind::Measures m = trikind::measure(p1, p2, p3);
  EXPECT_LT(trikind::heronProduct(m.p, m.p1p3, m.p1p2, m.p2p3), 0);
  EXPECT_EQ(m.area, 0);
  EXPECT_FALSE(std::signbit(m.area));
  EXPECT_EQ(trikind::classify(p1, p2, p3), Kind::degenerate);
}

// --- exact classification ---

// Points with integer coordinates, in units that make every coordinate of a
// grid whole (tenths for the decimal grid): the class does not depend on the
// unit, and in 64-bit integers every value below is exact.
struct ExactPoint {
  std::int64_t x, y;
};

std::int64_t squaredDistance(const ExactPoint& a, const ExactPoint& b) {
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

std::int64_t dot(const ExactPoint& at, const ExactPoint& a, const ExactPoint& b) {
  return (a.x - at.x) * (b.x - at.x) + (a.y - at.y) * (b.y - at.y);
}

Kind exactKind(const ExactPoint& p1, const ExactPoint& p2, const ExactPoint& p3) {
  const std::int64_t s13 = squaredDistance(p1, p3), s12 = squaredDistance(p1, p2),
                     s23 = squaredDistance(p2, p3);
  const std::int64_t cross = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
  if (cross == 0) {
    if (s13 == 0 && s12 == 0 && s23 == 0) return Kind::coincident;
    if (s13 == s12 || s12 == s23 || s13 == s23) return Kind::degenerateIsosceles;
    return Kind::degenerate;
  }
  const std::int64_t d3 = dot(p3, p1, p2), d2 = dot(p2, p1, p3), d1 = dot(p1, p2, p3);
  if (d3 == 0 || d2 == 0 || d1 == 0) return Kind::right;
  if (d3 > 0 && d2 > 0 && d1 > 0) return Kind::acute;
  return Kind::obtuse;
}

// Differences between the program and exact geometry, by (exact, program).
struct Tally {
  std::map<std::pair<int, int>, int> differences;
  int negativeProducts = 0;  // figures that would have ended with an invalid operation
  int figures = 0;

  // `exact` gives the true figure in whole units; `stored` the doubles the
  // program works on.
  void add(const std::array<int, 6>& exact, const std::array<double, 6>& stored) {
    ++figures;
    const Point p1{stored[0], stored[1]}, p2{stored[2], stored[3]}, p3{stored[4], stored[5]};
    const trikind::Measures m = trikind::measure(p1, p2, p3);
    if (trikind::heronProduct(m.p, m.p1p3, m.p1p2, m.p2p3) < 0) ++negativeProducts;
    const Kind expected =
        exactKind({exact[0], exact[1]}, {exact[2], exact[3]}, {exact[4], exact[5]});
    const Kind answer = trikind::classify(p1, p2, p3);
    if (answer != expected) ++differences[{static_cast<int>(expected), static_cast<int>(answer)}];
  }

  std::string show() const {
    std::ostringstream text;
    text << figures << " figures, " << negativeProducts << " negative products;";
    for (const auto& [kinds, count] : differences)
      text << " exact " << kinds.first << " -> " << kinds.second << ": " << count << ";";
    return text.str();
  }
};

std::array<double, 6> asDoubles(const std::array<int, 6>& v) {
  return {double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]), double(v[5])};
}

// Every figure with integer coordinates in [-3, 3]: with integers the
// side lengths, the dot products and the area are computed without error
// where it matters, so the program agrees with exact geometry everywhere.
TEST(ClassifyAgainstExactGeometry, SmallIntegerGrid) {
  Tally tally;
  std::array<int, 6> v{};
  for (int index = 0; index < 117649; ++index) {  // 7^6
    for (int i = 0, rest = index; i < 6; ++i, rest /= 7) v[i] = rest % 7 - 3;
    tally.add(v, asDoubles(v));
  }
  EXPECT_TRUE(tally.differences.empty()) << tally.show();
  EXPECT_EQ(tally.negativeProducts, 0);
  RecordProperty("tally", tally.show());
}

// Collinear integer points further apart: the stored side lengths are
// rounded, so Heron's product for a figure with no area need not be 0. A
// positive product makes the figure a triangle, classified by its angles:
// obtuse, as the middle point sees the others in opposite directions (the
// exact tests are meant this way). A negative one is no area: degenerate.
TEST(ClassifyAgainstExactGeometry, CollinearIntegerPoints) {
  Tally tally;
  // mt19937 gives the same sequence everywhere (the standard distributions
  // do not), so the sample and the tally below are fixed.
  std::mt19937 random(20261216);
  auto uniform = [&random](int low, int high) {
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  for (int n = 0; n < 20000; ++n) {
    const int x = uniform(-60, 60), y = uniform(-60, 60);
    const int dx = uniform(-13, 13), dy = uniform(-13, 13);
    const int t2 = uniform(-9, 9), t3 = uniform(-9, 9);
    const std::array<int, 6> v{x, y, x + t2 * dx, y + t2 * dy, x + t3 * dx, y + t3 * dy};
    tally.add(v, asDoubles(v));
  }
  RecordProperty("tally", tally.show());
  const std::map<std::pair<int, int>, int> expected{{{2, 5}, 38}};
  EXPECT_EQ(tally.differences, expected) << tally.show();
  EXPECT_EQ(tally.negativeProducts, 104) << tally.show();
}

// Decimal coordinates k/10 are not exact doubles: the program classifies the
// stored doubles, and the exact geometry of the decimals can be lost on the
// way. Equal side lengths can come out different, and right angles acute or
// obtuse; the class of a figure never moves further than that.
TEST(ClassifyAgainstExactGeometry, DecimalGrid) {
  Tally tally;
  std::array<int, 6> v{};
  for (int index = 0; index < 117649; ++index) {  // 7^6
    for (int i = 0, rest = index; i < 6; ++i, rest /= 7) v[i] = rest % 7 - 3;
    std::array<double, 6> stored{};
    for (int i = 0; i < 6; ++i) stored[i] = v[i] / 10.0;  // the double nearest to k/10
    tally.add(v, stored);
  }
  RecordProperty("tally", tally.show());
  const std::map<std::pair<int, int>, int> expected{{{1, 2}, 600}, {{4, 3}, 3072}, {{4, 5}, 2208}};
  EXPECT_EQ(tally.differences, expected) << tally.show();
  EXPECT_EQ(tally.negativeProducts, 0) << tally.show();
}

}  // namespace
