// faultprobe: a test-only program that raises one arithmetic fault (or a
// harmless condition) on request, so that the tests can see where the run
// ends and what the report says in each report form.
//
// Input: a command word and its operands. The probe first writes "start "
// (held in the output buffer), then computes, checks, and writes the result
// with 2 decimals and a line end. For "chain" it does two steps, writing the
// result of each: a fault in the second step must leave the first line out.
//
// The report form is chosen at build time (FAULTPROBE_FORM): 0 exception
// report on standard error with CR LF layout, 1 run-time error report on
// standard output, 2 exception report on standard output with LF layout.
#include <cmath>
#include <cstring>

#include "arithmetic.h"
#include "host.h"
#include "io_check.h"
#include "real_text.h"
#include "run_frame.h"
#include "statements.h"

#ifndef FAULTPROBE_FORM
#define FAULTPROBE_FORM 0
#endif

namespace {

using text::Extended;

constexpr text::ProgramTraits kTraits[] = {
    text::kExceptionToStdErr,
    {.acceptsSignedHex = true,
     .form = text::ReportForm::runtimeError,
     .layout = text::ReportLayout::crlf,
     .destination = text::ReportDestination::standardOutput},
    {.acceptsSignedHex = false,
     .form = text::ReportForm::exception,
     .layout = text::ReportLayout::lf,
     .destination = text::ReportDestination::standardOutput},
};

bool is(const char* word, const char* name) {
  return std::strcmp(word, name) == 0;
}

// One step of real arithmetic on two operands, by name.
Extended compute(const char* word, Extended a, Extended b) {
  if (is(word, "add")) return a + b;
  if (is(word, "sub")) return a - b;
  if (is(word, "mul")) return a * b;
  if (is(word, "div")) return a / b;
  if (is(word, "sqrt")) return text::sqrt(a);
  if (is(word, "store")) return text::storeDouble(a);
  return a;
}

void probe() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  char word[16] = {};
  (void)text::readToken(in, word, sizeof word - 1);

  if (is(word, "intdiv")) {
    std::int32_t p = 0;
    std::int32_t q = 0;
    text::readIntegers(in, p, q);
    text::ioCheck();
    text::write(out, "start ");
    text::ioCheck();
    const std::int32_t quotient = text::divideIntegers(p, q);
    text::writeLine(out, quotient);
    text::ioCheck();
    return;
  }

  if (is(word, "read")) {
    // The fault is the reader's own: a value beyond the extended range.
    text::write(out, "start ");
    text::ioCheck();
    const Extended x = text::readReal(in);
    text::ioCheck();
    text::writeLine(out, text::RealField{.value = x, .width = 0, .decimals = 2});
    text::ioCheck();
    return;
  }

  const Extended a = text::readReal(in);
  const Extended b = text::readReal(in);
  text::ioCheck();
  text::write(out, "start ");
  text::ioCheck();

  if (is(word, "chain")) {
    // a * b, then that product times b again.
    const Extended first = a * b;
    text::checkArithmetic(first);
    text::writeLine(out, text::RealField{.value = first, .width = 0, .decimals = 2});
    text::ioCheck();
    const Extended second = first * b;
    text::checkArithmetic(second);
    text::writeLine(out, text::RealField{.value = second, .width = 0, .decimals = 2});
    text::ioCheck();
    return;
  }

  const Extended x = compute(word, a, b);
  text::checkArithmetic(x);
  text::writeLine(out, text::RealField{.value = x, .width = 0, .decimals = 2});
  text::ioCheck();
}

}  // namespace

int main() {
  // As the programs' command line does before their run.
  text::host::ignoreWriteSignals();
  return text::runProgram(kTraits[FAULTPROBE_FORM], probe);
}
