/*
 * Runs one extended-precision operation at a time on raw bit patterns and returns its result with
 * the fault flags it raised. Operands given as bits are loaded before measured clears the flags,
 * so loading them cannot show up in the outcome. The operation and the saving of its result then
 * run as the step passed to measured.
 */
#include "backend_ops.h"

#include "extended.h"

namespace {

using backend_ops::Bits80;
using backend_ops::Outcome;
using text::Extended;

Extended load(Bits80 bits) {
  return text::fromBits({bits.significand, bits.signExponent});
}

Bits80 save(Extended x) {
  const text::ExtendedBits bits = text::bitsOf(x);
  return {bits.significand, bits.signExponent};
}

// Runs `step` from clear flags and collects the three fault flags it raised.
template <class Step>
Outcome measured(Step step) {
  text::resetArithmetic();
  Outcome outcome;
  step(outcome);
  // The empty asm claims to read outcome from memory, so the step's result must be computed and
  // stored by this point. Without it the compiler could put off the arithmetic until after the
  // flags are read.
  asm volatile("" : : "m"(outcome) : "memory");
  outcome.flags =
      text::raisedFlags() & (text::kInvalidFlag | text::kZeroDivideFlag | text::kOverflowFlag);
  return outcome;
}

}  // namespace

namespace BACKEND_OPS {

// Arithmetic results go to value as bits; comparisons put 0 or 1 in raw.
Outcome binary(backend_ops::Binary op, Bits80 a, Bits80 b) {
  using backend_ops::Binary;
  const Extended x = load(a);
  const Extended y = load(b);
  return measured([&](Outcome& o) {
    switch (op) {
      case Binary::add:
        o.value = save(x + y);
        break;
      case Binary::subtract:
        o.value = save(x - y);
        break;
      case Binary::multiply:
        o.value = save(x * y);
        break;
      case Binary::divide:
        o.value = save(x / y);
        break;
      case Binary::less:
        o.raw = x < y;
        break;
      case Binary::lessOrEqual:
        o.raw = x <= y;
        break;
      case Binary::greater:
        o.raw = x > y;
        break;
      case Binary::greaterOrEqual:
        o.raw = x >= y;
        break;
      case Binary::equal:
        o.raw = x == y;
        break;
      case Binary::nextafter:
        o.value = save(text::nextafter(x, y));
        break;
    }
  });
}

Outcome unary(backend_ops::Unary op, Bits80 a) {
  using backend_ops::Unary;
  const Extended x = load(a);
  return measured([&](Outcome& o) {
    switch (op) {
      case Unary::sqrt:
        o.value = save(text::sqrt(x));
        break;
      case Unary::rint:
        o.value = save(text::rint(x));
        break;
      case Unary::negate:
        o.value = save(-x);
        break;
      case Unary::fabs:
        o.value = save(text::fabs(x));
        break;
      case Unary::toDouble: {
        const double d = text::roundToDouble(x);
        // Copies the double's bit pattern, not its number: a conversion to an integer would turn
        // -0.0 into plain 0.
        __builtin_memcpy(&o.raw, &d, sizeof d);
        break;
      }
      case Unary::toUnsigned:
        o.raw = text::toUnsigned(x);
        break;
      case Unary::isNaN:
        o.raw = text::isnan(x);
        break;
      case Unary::isInfinite:
        o.raw = text::isinf(x);
        break;
      case Unary::signBit:
        o.raw = text::signbit(x);
        break;
      case Unary::isFinite:
        o.raw = text::isfinite(x);
        break;
    }
  });
}

Outcome ldexp(Bits80 a, int exponent) {
  const Extended x = load(a);
  return measured([&](Outcome& o) { o.value = save(text::ldexp(x, exponent)); });
}

Outcome fromDouble(double d) {
  // Here the conversion is the operation under test, so it runs inside the step.
  return measured([&](Outcome& o) { o.value = save(Extended(d)); });
}

Outcome fromInteger(std::int64_t v) {
  return measured([&](Outcome& o) { o.value = save(Extended(v)); });
}

Outcome fromWide(backend_ops::Int128 v) {
  // Unlike a 64-bit integer, a 128-bit one may not fit the 64-bit significand: 2^64 + 1 needs 65
  // bits and has to be rounded.
  return measured([&](Outcome& o) { o.value = save(text::extendedFromWide(v)); });
}

}  // namespace BACKEND_OPS
