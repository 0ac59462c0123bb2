/*
 * Builds the text of a failure report, delivers it and ends the run. The three report functions
 * differ only in where their class, message and number come from; all of them end in
 * endWithReport. That function flushes the program's output, formats the text as the program's
 * traits ask, hands it to the sink or the host, and throws RunEnded. The two format functions only
 * fill the caller's buffer, so they can be used without ending anything.
 */
#include "report.h"

#include <cstdio>
#include <cstring>

#include "host.h"
#include "io_codes.h"
#include "stream.h"

namespace text {

namespace {

// The exception form uses className and message, the run-time error form only runtimeErrorNumber.
struct ClassAndMessage {
  const char* className;
  const char* message;
  int runtimeErrorNumber;
};

ClassAndMessage describe(ArithmeticFault fault) {
  switch (fault) {
    case ArithmeticFault::integerDivideByZero:
      return {"EDivByZero", "Division by zero", 200};
    case ArithmeticFault::invalidOperation:
      return {"EInvalidOp", "Invalid floating point operation", 207};
    case ArithmeticFault::divideByZero:
      return {"EZeroDivide", "Floating point division by zero", 200};
    // Leaves the switch for the return below it, so every path through the function yields a
    // value.
    case ArithmeticFault::overflow:
      break;
  }
  return {"EOverflow", "Floating point overflow", 205};
}

struct IoMessage {
  int code;
  const char* message;  // null: "I/O error <code>"
};

constexpr IoMessage kIoMessages[] = {
#define TEXT_IO_MESSAGE_ROW(name, number, text, ...) {number, text},
    TEXT_IO_CODES(TEXT_IO_MESSAGE_ROW)
#undef TEXT_IO_MESSAGE_ROW
};

// Appends `text` to out[0..capacity) at `length`; never overruns.
void append(char* out, std::size_t capacity, std::size_t& length, const char* text) {
  while (*text != '\0' && length + 1 < capacity) out[length++] = *text++;
  // The loop stops one short of capacity to leave room for this terminator: 512 bytes hold at most
  // 511 characters, and longer text is cut.
  out[length] = '\0';
}

ReportSink reportSink = nullptr;

[[noreturn]] void endWithReport(const char* className, const char* message, int runtimeErrorNumber,
                                std::uint32_t location) {
  // Everything the program wrote before the failure goes out first.
  flushPendingOutput();
  const ProgramTraits& traits = programTraits();
  char text[kReportCapacity];
  std::size_t length;
  int exitCode;
  if (traits.form == ReportForm::exception) {
    length = formatExceptionReport(text, sizeof text, className, message, host::executableName(),
                                   location, traits.layout);
    exitCode = 1;
  } else {
    // Only the low eight bits are kept, and the report shows the same number as the exit code: 300
    // would become 44 in both.
    exitCode = runtimeErrorNumber & 0xFF;
    length = formatRuntimeErrorReport(text, sizeof text, exitCode, location);
  }
  if (reportSink != nullptr) {
    reportSink(text, length);
  } else {
    (void)host::writeUnbuffered(traits.destination == ReportDestination::standardError
                                    ? host::StandardHandle::error
                                    : host::StandardHandle::output,
                                text, length);
  }
  // The result of the host write is discarded, so a report that could not be written still ends
  // the run with the same exit code.
  throw RunEnded{exitCode};
}

}  // namespace

void setReportSink(ReportSink sink) {
  reportSink = sink;
}

std::uint32_t codeLocation(const void* returnAddress) {
  const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
  // With the image at 0x400000, the return address 0x401234 gives 0x1234.
  return static_cast<std::uint32_t>(address - host::imageStart());
}

// A code with a message in the table returns that constant text and leaves the buffer untouched;
// otherwise the result points into the buffer, which must then outlive its use.
const char* ioErrorMessage(int code, char* buffer) {
  for (const IoMessage& row : kIoMessages) {
    if (row.code == code && row.message != nullptr) return row.message;
  }
  (void)std::snprintf(buffer, kIoMessageCapacity, "I/O error %d", code);
  return buffer;
}

std::size_t formatExceptionReport(char* out, std::size_t capacity, const char* className,
                                  const char* message, const char* module, std::uint32_t location,
                                  ReportLayout layout) {
  char where[16];
  (void)std::snprintf(where, sizeof where, "%08X", static_cast<unsigned>(location));
  std::size_t length = 0;
  // This needs a capacity of at least 1, as does each append below.
  out[0] = '\0';
  append(out, capacity, length, "Exception ");
  append(out, capacity, length, className);
  append(out, capacity, length, " in module ");
  append(out, capacity, length, module);
  append(out, capacity, length, " at ");
  append(out, capacity, length, where);
  append(out, capacity, length, layout == ReportLayout::crlf ? ".\r\n" : ".\n");
  append(out, capacity, length, message);
  const std::size_t messageLength = std::strlen(message);
  // "Division by zero" gains a full stop here; a message that already ends in one, or is empty,
  // stays as it is.
  if (messageLength > 0 && message[messageLength - 1] != '.') append(out, capacity, length, ".");
  append(out, capacity, length, layout == ReportLayout::crlf ? "\r\n\r\n" : "\r\n");
  return length;
}

std::size_t formatRuntimeErrorReport(char* out, std::size_t capacity, int number,
                                     std::uint32_t location) {
  const int length = std::snprintf(out, capacity, "Runtime error %3d at %08X\r\n", number,
                                   static_cast<unsigned>(location));
  // snprintf returns the length of the full text even when it had to cut it, so the result matches
  // the buffer only if everything fits. The text needs at most 39 characters and a terminator.
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

void reportIoFailure(int code, std::uint32_t location) {
  char buffer[kIoMessageCapacity];
  // The buffer may live in this frame because endWithReport copies the message into its own text
  // before it throws. The I/O code doubles as the run-time error number.
  endWithReport("EInOutError", ioErrorMessage(code, buffer), code, location);
}

void reportArithmeticFault(ArithmeticFault fault, std::uint32_t location) {
  const ClassAndMessage what = describe(fault);
  endWithReport(what.className, what.message, what.runtimeErrorNumber, location);
}

void reportException(const char* className, const char* message, int runtimeErrorNumber,
                     std::uint32_t location) {
  endWithReport(className, message, runtimeErrorNumber, location);
}

}  // namespace text
