// trikind: reads three plane points (six reals) from standard input and
// writes the class code of the figure they span, 0 to 5, then waits for one
// more line before it ends.
#include "classify.h"
#include "command_line.h"
#include "io_check.h"
#include "real_statements.h"
#include "statements.h"
#include "trikind.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Classifies the figure spanned by three points.\n"
    "Reads x1 y1 x2 y2 x3 y3 from standard input and writes the class code, 0 to\n"
    "5, to standard output; then reads one more line. The codes:\n"
    "  0  the three points coincide\n"
    "  1  they lie on one line, two of the side lengths equal\n"
    "  2  they lie on one line, all side lengths different\n"
    "  3  an acute triangle\n"
    "  4  a right triangle\n"
    "  5  an obtuse triangle\n",
};
constexpr text::ProgramAbout kAbout{"trikind", kDescription};

void classifyOneFigure() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  // A coordinate is kept as a double from the moment it is read.
  trikind::Point p1{}, p2{}, p3{};
  text::readDoubles(in, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  text::skipToLineEnd(in);
  text::ioCheck();

  const trikind::Kind kind = trikind::classify(p1, p2, p3);

  text::writeLine(out, static_cast<int>(kind));
  text::ioCheck();

  text::skipToLineEnd(in);
  text::ioCheck();
}

}  // namespace

int trikind::programMain(int argc, const char* const argv[]) {
  return text::runCommand(argc, argv, kAbout, text::kExceptionToStdErr, classifyOneFigure);
}
