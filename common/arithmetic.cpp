#include "arithmetic.h"

#include "report.h"

namespace text {

namespace {

// Exception flag bits, the same in the x87 status word and in MXCSR.
constexpr unsigned kInvalidFlag = 0x01;
constexpr unsigned kZeroDivideFlag = 0x04;
constexpr unsigned kOverflowFlag = 0x08;
constexpr unsigned kAllFlags = 0x3F;

// x87 control word: all six faults masked, 64-bit significand, round to nearest.
constexpr unsigned short kControlWord = 0x037F;
// MXCSR: all faults masked, round to nearest, no flags.
constexpr unsigned kDefaultMxcsr = 0x1F80;

unsigned raisedFlags() {
  unsigned short status = 0;
  unsigned mxcsr = 0;
  asm volatile("fnstsw %0" : "=m"(status));
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return (status | mxcsr) & kAllFlags;
}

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

void resetArithmetic() {
  const unsigned short control = kControlWord;
  const unsigned mxcsr = kDefaultMxcsr;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

// The functions below are not inlined, so that their return address names
// the step that faulted.

__attribute__((noinline)) void checkArithmeticFlags() {
  checkFlagsAt(__builtin_return_address(0));
}

__attribute__((noinline)) void raiseOverflow() {
  fault(ArithmeticFault::overflow, __builtin_return_address(0));
}

__attribute__((noinline)) double storeDouble(Extended value) {
  volatile double stored = static_cast<double>(value);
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
