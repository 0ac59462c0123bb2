// quadroots: writes an empty line, reads the coefficients a, b and c of
// a*x^2 + b*x + c = 0 from standard input and writes the case code and the
// real roots, then waits for one more line before it ends.
#include "command_line.h"
#include "io_check.h"
#include "quadroots.h"
#include "real_statements.h"
#include "real_text.h"
#include "solve.h"
#include "statements.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Solves a*x^2 + b*x + c = 0.\n"
    "Writes an empty line, reads a b c from standard input and writes the case\n"
    "code and the real roots to standard output; then reads one more line.\n"
    "The codes, each followed by its roots (2 decimals):\n"
    "  -1        a = 0 and b = 0: no equation to solve\n"
    "  1 x       a = 0: the root of the linear equation\n"
    "  0         no real root\n"
    "  3 x       a double root\n"
    "  2 x1 x2   two roots, the smaller first\n",
};
constexpr text::ProgramAbout kAbout{"quadroots", kDescription};

constexpr text::ProgramTraits kTraits{
    .acceptsSignedHex = true,
    .form = text::ReportForm::runtimeError,
    .layout = text::ReportLayout::crlf,
    .destination = text::ReportDestination::standardOutput,
};

// A root is written with no width and two decimals.
text::RealField rootField(double root) {
  return text::RealField{.value = root, .width = 0, .decimals = 2};
}

void solveOneEquation() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  text::writeLine(out);
  text::ioCheck();

  // A coefficient is kept as a double from the moment it is read; one beyond
  // the double range ends the run at its store.
  double a = 0, b = 0, c = 0;
  text::readDoubles(in, a, b, c);
  text::skipToLineEnd(in);
  text::ioCheck();

  const quadroots::Answer answer = quadroots::solve(a, b, c);

  const int code = static_cast<int>(answer.code);
  switch (answer.rootCount) {
    case 0:
      text::writeLine(out, code);
      break;
    case 1:
      text::writeLine(out, code, ' ', rootField(answer.roots[0]));
      break;
    default:
      text::writeLine(out, code, ' ', rootField(answer.roots[0]), ' ', rootField(answer.roots[1]));
      break;
  }
  text::ioCheck();

  text::skipToLineEnd(in);
  text::ioCheck();
}

}  // namespace

int quadroots::programMain(int argc, const char* const argv[]) {
  // With --each an answer is its one line, without the empty one before.
  return text::runCommand(argc, argv, kAbout, kTraits, solveOneEquation,
                          {.framing = text::AnswerFraming::lineAfterEmptyLine});
}
