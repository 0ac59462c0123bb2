// Extended-precision arithmetic and its faults.
//
// Every real computation runs in `Extended` (extended.h), the 80-bit format,
// rounded to nearest. Faults are detected from its sticky fault flags:
// the invalid operation, division by zero and overflow flags end the run with
// the program's report; underflow, denormal operands and inexact results pass
// silently. A run starts from resetArithmetic() (each backend's own, in
// extended.h) and calls checkArithmetic() after each step of real arithmetic,
// before anything further is read or written.
#pragma once

#include <cstdint>

#include "extended.h"

namespace text {

// Ends the run with the report of a raised fault flag (invalid operation,
// then division by zero, then overflow); otherwise returns.
void checkArithmeticFlags();

// Forces `value` to be computed before the flags are looked at: the compiler
// may otherwise move floating-point work across the flag test. Work that
// follows the check stays after it, because the check may end the run (it
// throws RunEnded, so it must never be declared noexcept) and, with trapping
// math (the default), the compiler does not start floating-point operations
// early across a call that may not return.
template <class T>
inline void tieToCheck(const T& value) {
  asm volatile("" : : "m"(value) : "memory");
}

template <class... Values>
inline void checkArithmetic(const Values&... values) {
  (tieToCheck(values), ...);
  checkArithmeticFlags();
}

// Ends the run with the overflow report, located at the caller: for a value
// known to lie beyond the extended range before any operation overflows.
[[noreturn]] void raiseOverflow();

// Rounds to a 64-bit double as a store does; a value beyond the double range
// is a floating-point overflow.
double storeDouble(Extended value);

// Integer division that reports a zero divisor as the run's fault.
std::int32_t divideIntegers(std::int32_t dividend, std::int32_t divisor);

}  // namespace text
