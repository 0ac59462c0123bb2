// Failure reports: the only place that ends a run early.
//
// A report first writes out the pending output of the standard output stream,
// then writes the report text in the program's form, layout and destination,
// and then ends the run by throwing RunEnded, which runProgram() turns into
// the exit code after closing the standard streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program_traits.h"

namespace text {

// Thrown by the report functions; carries the exit code of the run.
struct RunEnded {
  int exitCode;
};

// The longest report text, in any form and layout.
inline constexpr std::size_t kReportCapacity = 512;

// Where a report's text goes instead of the program's report destination:
// the whole text (at most kReportCapacity bytes), once, before the run ends.
using ReportSink = void (*)(const char* text, std::size_t length);
// From now on reports go to `sink` (null: to their destination again).
void setReportSink(ReportSink sink);

// A code location in the report's 8-digit form: the offset of a return address
// from the start of the executable image, stable from run to run.
std::uint32_t codeLocation(const void* returnAddress);

enum class ArithmeticFault { integerDivideByZero, invalidOperation, divideByZero, overflow };

// The room ioErrorMessage() needs for a message it builds ("I/O error <code>").
inline constexpr std::size_t kIoMessageCapacity = 32;

// The message of an I/O code, as the exception report shows it.
// Writes into `buffer` (at least kIoMessageCapacity bytes) and returns it.
const char* ioErrorMessage(int code, char* buffer);

[[noreturn]] void reportIoFailure(int code, std::uint32_t location);
[[noreturn]] void reportArithmeticFault(ArithmeticFault fault, std::uint32_t location);
// An exception report with a class and message of the program's own. In the
// run-time error form it is reported with `runtimeErrorNumber`.
[[noreturn]] void reportException(const char* className, const char* message,
                                  int runtimeErrorNumber, std::uint32_t location);

// Builds the report text (exposed for tests). Returns its length.
std::size_t formatExceptionReport(char* out, std::size_t capacity, const char* className,
                                  const char* message, const char* module, std::uint32_t location,
                                  ReportLayout layout);
std::size_t formatRuntimeErrorReport(char* out, std::size_t capacity, int number,
                                     std::uint32_t location);

}  // namespace text
