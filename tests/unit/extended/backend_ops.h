// One backend's extended operations on raw bits, each run from clear flags and
// returning the fault flags it raised. backend_ops.cpp is compiled once per
// backend, with BACKEND_OPS naming the namespace, so that one test program
// can hold the x87 unit and the software backend side by side.
#pragma once

#include <cstdint>

#include "wide.h"

namespace backend_ops {

// The 80-bit layout: significand with its explicit leading bit, then sign and
// biased exponent.
struct Bits80 {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  friend bool operator==(const Bits80&, const Bits80&) = default;
};

using Int128 = text::Wide;

struct Outcome {
  Bits80 value;           // an extended result
  std::uint64_t raw = 0;  // a double's bits, an integer or a truth value
  unsigned flags = 0;     // invalid, division by zero, overflow
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

enum class Binary {
  add,
  subtract,
  multiply,
  divide,
  less,
  lessOrEqual,
  greater,
  greaterOrEqual,
  equal,
  nextafter
};
enum class Unary {
  sqrt,
  rint,
  negate,
  fabs,
  toDouble,
  toUnsigned,
  isNaN,
  isInfinite,
  isFinite,
  signBit
};

}  // namespace backend_ops

#define BACKEND_OPS_DECLARE(space)                                                            \
  namespace space {                                                                           \
  backend_ops::Outcome binary(backend_ops::Binary, backend_ops::Bits80, backend_ops::Bits80); \
  backend_ops::Outcome unary(backend_ops::Unary, backend_ops::Bits80);                        \
  backend_ops::Outcome ldexp(backend_ops::Bits80, int);                                       \
  backend_ops::Outcome fromDouble(double);                                                    \
  backend_ops::Outcome fromInteger(std::int64_t);                                             \
  backend_ops::Outcome fromWide(backend_ops::Int128);                                         \
  }

BACKEND_OPS_DECLARE(hardware)
BACKEND_OPS_DECLARE(software)
