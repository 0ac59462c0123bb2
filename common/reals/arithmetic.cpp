#include "arithmetic.h"

#include "report.h"

namespace text {

namespace {

[[noreturn]] void fault(ArithmeticFault kind, const void* where) {
  resetArithmetic();
  reportArithmeticFault(kind, codeLocation(where));
}

void checkFlagsAt(const void* where) {
  const unsigned flags = raisedFlags();
  if ((flags & kInvalidFlag) != 0) fault(ArithmeticFault::invalidOperation, where);
  if ((flags & kZeroDivideFlag) != 0) fault(ArithmeticFault::divideByZero, where);
  if ((flags & kOverflowFlag) != 0) fault(ArithmeticFault::overflow, where);
}

}  // namespace

// The functions below are not inlined, so that their return address names
// the step that faulted.

__attribute__((noinline)) void checkArithmeticFlags() {
  checkFlagsAt(__builtin_return_address(0));
}

__attribute__((noinline)) void raiseOverflow() {
  fault(ArithmeticFault::overflow, __builtin_return_address(0));
}

__attribute__((noinline)) double storeDouble(Extended value) {
  volatile double stored = roundToDouble(value);
  const double result = stored;
  checkFlagsAt(__builtin_return_address(0));
  return result;
}

__attribute__((noinline)) std::int32_t divideIntegers(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == 0) fault(ArithmeticFault::integerDivideByZero, __builtin_return_address(0));
  // The one quotient outside the 32-bit range wraps instead of being undefined;
  // no program divides by -1.
  if (divisor == -1) return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(dividend));
  return dividend / divisor;
}

}  // namespace text
