// The software backend against the x87 unit, operation by operation: every
// operation the programs use, over edge values of both formats and seeded
// random operands, must give the same bits and raise the same fault flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backend_ops.h"

namespace {

using backend_ops::Binary;
using backend_ops::Bits80;
using backend_ops::Outcome;
using backend_ops::Unary;

constexpr std::uint64_t kLead = std::uint64_t{1} << 63;
constexpr std::uint16_t kSign = 0x8000;
constexpr int kBias = 16383;
constexpr long kRandomPairs = 200'000;
constexpr std::uint64_t kSeed = 20261216;

// m * 2^(e - 63) for a normalised m.
Bits80 normal(std::uint64_t m, int e) {
  return {m, static_cast<std::uint16_t>(e + kBias)};
}

Bits80 negated(Bits80 b) {
  b.signExponent ^= kSign;
  return b;
}

Bits80 ofDouble(double d) {
  return hardware::fromDouble(d).value;
}

std::vector<Bits80> edgeValues() {
  std::vector<Bits80> magnitudes = {
      {0, 0},  // zero
      {1, 0},  // smallest subnormal
      {2, 0},
      {3, 0},
      {kLead - 1, 0},  // largest subnormal
      {kLead >> 1, 0},
      normal(kLead, -16382),  // smallest normal
      normal(kLead + 1, -16382),
      normal(~std::uint64_t{0}, 16383),  // largest finite
      normal(kLead, 16383),
      {kLead, 0x7FFF},                         // infinity
      {kLead | (kLead >> 1), 0x7FFF},          // the default quiet NaN
      {kLead | (kLead >> 1) | 12345, 0x7FFF},  // a quiet NaN with a payload
      normal(kLead, 0),                        // 1
      normal(kLead + 1, 0),                    // 1 + ulp
      normal(~std::uint64_t{0}, -1),           // 1 - ulp/2
      normal(kLead | (kLead >> 1), 0),         // 1.5
      normal(kLead | (kLead >> 2), 1),         // 2.5
      normal(kLead, -1),                       // 0.5
      normal(kLead | (kLead >> 1), 1),         // 3
      normal(kLead | (kLead >> 2), 3),         // 10
      normal(kLead, 63),                       // 2^63
      normal(~std::uint64_t{0}, 63),           // 2^64 - 1
      normal(kLead, 64),                       // 2^64
      normal(kLead | 1, 62),                   // 2^62 + 0.5: a tie of rint
      normal(kLead | 3, 62),                   // 2^62 + 1.5
      normal(0xCCCCCCCCCCCCCCCD, -4),          // 0.1
      normal(kLead, 8191),                     // the square root of the range
      normal(kLead, -8191),
      normal(0x89705F4136B4A597, -30),        // 10^-9
      ofDouble(1.7976931348623157e308),       // largest double
      normal(~std::uint64_t{0} << 10, 1023),  // largest double + half ulp: rounds up, overflows
      normal((~std::uint64_t{0} << 10) - 1, 1023),  // just below that midpoint
      normal(kLead | (kLead >> 53), 1023),          // a tie between doubles
      ofDouble(2.2250738585072014e-308),            // smallest normal double
      ofDouble(4.9406564584124654e-324),            // smallest subnormal double
      normal(kLead, -1075),                         // half of it: a tie to zero
      normal(kLead | (kLead >> 1), -1075),          // 1.5 times that half: up
      normal(kLead | (kLead >> 1), -1074),          // 1.5 times the smallest: a tie to even
      normal(~std::uint64_t{0}, -1023),             // rounds up to the smallest normal double
      normal(kLead, 1024),                          // 2^1024
  };
  std::vector<Bits80> values;
  for (const Bits80 b : magnitudes) {
    values.push_back(b);
    values.push_back(negated(b));
  }
  return values;
}

// Random operands: random significands with exponents over the whole range,
// near 1, near the subnormals, near overflow and near the double's limits.
class Operands {
 public:
  Bits80 next() {
    const std::uint64_t m = engine_() | kLead;
    const std::uint16_t sign = (engine_() & 1) != 0 ? kSign : 0;
    int e = 0;
    switch (engine_() % 6) {
      case 0:
        e = pick(-16382, 16383);
        break;
      case 1:
        e = pick(-70, 70);
        break;
      case 2:
        e = pick(-16450, -16300);
        break;
      case 3:
        e = pick(16300, 16383);
        break;
      case 4:
        e = pick(-1100, -1000);
        break;
      default:
        e = pick(1000, 1030);
        break;
    }
    if (e < -16382) {
      // A subnormal: the significand shifted into the smallest exponent.
      const int shift = -16382 - e;
      return {shift >= 64 ? 1 : m >> shift, sign};
    }
    return {m, static_cast<std::uint16_t>(sign | (e + kBias))};
  }
  std::uint64_t bits() { return engine_(); }

 private:
  int pick(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  std::mt19937_64 engine_{kSeed};
};

std::string show(Bits80 b) {
  char text[32];
  (void)std::snprintf(
      text, sizeof text, "%04X:%016llX", b.signExponent,
      static_cast<unsigned long long>(b.significand));  // NOLINT(google-runtime-int)
  return text;
}

std::string show(const Outcome& o) {
  char text[64];
  (void)std::snprintf(text, sizeof text, " raw %016llX flags %u",
                      static_cast<unsigned long long>(o.raw),
                      o.flags);  // NOLINT(google-runtime-int)
  return show(o.value) + text;
}

class Agreement {
 public:
  void check(const std::string& what, const Outcome& hard, const Outcome& soft) {
    ++compared_;
    if (hard == soft) return;
    if (++differences_ <= 10) {
      ADD_FAILURE() << what << ": x87 " << show(hard) << ", software " << show(soft);
    }
  }
  void binary(Binary op, Bits80 a, Bits80 b) {
    check("binary " + std::to_string(static_cast<int>(op)) + " " + show(a) + " " + show(b),
          hardware::binary(op, a, b), software::binary(op, a, b));
  }
  void unary(Unary op, Bits80 a) {
    check("unary " + std::to_string(static_cast<int>(op)) + " " + show(a), hardware::unary(op, a),
          software::unary(op, a));
  }
  // Every operation on one operand, and the integer of its rounding where the
  // writer would take one.
  void allUnary(Bits80 a) {
    for (const Unary op : {Unary::sqrt, Unary::rint, Unary::negate, Unary::fabs, Unary::toDouble,
                           Unary::isNaN, Unary::isInfinite, Unary::isFinite, Unary::signBit}) {
      unary(op, a);
    }
    const Bits80 rounded = hardware::unary(Unary::rint, a).value;
    const int e = rounded.signExponent - kBias;
    if (rounded.signExponent < 0x7FFF && e < 64) unary(Unary::toUnsigned, rounded);
  }
  void allBinary(Bits80 a, Bits80 b) {
    for (const Binary op : {Binary::add, Binary::subtract, Binary::multiply, Binary::divide,
                            Binary::less, Binary::lessOrEqual, Binary::greater,
                            Binary::greaterOrEqual, Binary::equal, Binary::nextafter}) {
      binary(op, a, b);
    }
  }
  void ldexp(Bits80 a, int exponent) {
    check("ldexp " + show(a) + " " + std::to_string(exponent), hardware::ldexp(a, exponent),
          software::ldexp(a, exponent));
  }
  long compared() const { return compared_; }

 private:
  long compared_ = 0;
  long differences_ = 0;
};

TEST(BackendsAgree, OnEdgeValues) {
  Agreement agreement;
  const std::vector<Bits80> edges = edgeValues();
  for (const Bits80 a : edges) {
    agreement.allUnary(a);
    for (const Bits80 b : edges) agreement.allBinary(a, b);
  }
  std::printf("edge values: %zu, operations compared: %ld\n", edges.size(), agreement.compared());
}

TEST(BackendsAgree, OnSeededRandomOperands) {
  Agreement agreement;
  Operands operands;
  for (long i = 0; i < kRandomPairs; ++i) {
    const Bits80 a = operands.next();
    const Bits80 b = operands.next();
    agreement.allBinary(a, b);
    agreement.allUnary(a);
  }
  std::printf("random pairs: %ld, operations compared: %ld\n", kRandomPairs, agreement.compared());
}

TEST(BackendsAgree, OnScalingByPowersOfTwo) {
  // Exponents that cross into the subnormals, out of them, to zero and to
  // overflow from every part of the range.
  const std::vector<int> exponents = {0,      1,      -1,      2,         -2,     63,     -63,
                                      64,     -64,    1000,    -1000,     16383,  -16382, 16384,
                                      -16383, 16445,  -16445,  16446,     -16446, 32767,  -32768,
                                      40000,  -40000, 1 << 30, -(1 << 30)};
  Agreement agreement;
  for (const Bits80 a : edgeValues()) {
    for (const int exponent : exponents) agreement.ldexp(a, exponent);
  }
  Operands operands;
  for (long i = 0; i < kRandomPairs / 10; ++i) {
    const Bits80 a = operands.next();
    agreement.ldexp(a, static_cast<int>(operands.bits() % 66000) - 33000);
  }
  std::printf("scalings compared: %ld\n", agreement.compared());
}

TEST(BackendsAgree, OnConversionsIntoTheFormat) {
  Agreement agreement;
  Operands operands;
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 4.9406564584124654e-324,
                                 2.2250738585072009e-308,
                                 1.7976931348623157e308,
                                 __builtin_inf(),
                                 -__builtin_inf(),
                                 __builtin_nan("")};
  std::vector<backend_ops::Int128> wides = {0, 1, -1};
  for (int shift = 0; shift < 127; ++shift) {
    const auto power = static_cast<backend_ops::Int128>(1) << shift;
    for (const backend_ops::Int128 v : {power, power - 1, power + 1, -power, -power + 1})
      wides.push_back(v);
  }
  for (long i = 0; i < kRandomPairs; ++i) {
    const std::uint64_t raw = operands.bits();
    double d = 0;
    std::memcpy(&d, &raw, sizeof d);
    doubles.push_back(d);
    const auto high = static_cast<backend_ops::Int128>(static_cast<std::int64_t>(operands.bits()));
    // Numerators reach about 2^97: shift the high half to spread the sizes.
    const auto wide = (high << static_cast<int>(operands.bits() % 64)) ^
                      static_cast<backend_ops::Int128>(operands.bits());
    wides.push_back(wide);
  }
  for (const double d : doubles) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, &d, sizeof raw);
    // Signalling NaNs never reach the programs: a load would quiet them.
    if ((raw & 0x7FF0000000000000) == 0x7FF0000000000000 && (raw & 0x000FFFFFFFFFFFFF) != 0 &&
        (raw & 0x0008000000000000) == 0) {
      continue;
    }
    agreement.check("from double", hardware::fromDouble(d), software::fromDouble(d));
    agreement.check("from integer", hardware::fromInteger(static_cast<std::int64_t>(raw)),
                    software::fromInteger(static_cast<std::int64_t>(raw)));
  }
  for (const backend_ops::Int128 v : wides) {
    agreement.check("from 128-bit integer", hardware::fromWide(v), software::fromWide(v));
  }
  std::printf("conversions compared: %ld\n", agreement.compared());
}

}  // namespace
