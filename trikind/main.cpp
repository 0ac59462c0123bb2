// trikind: reads three plane points (six reals) from standard input and
// writes the class code of the figure they span, 0 to 5, then waits for one
// more line before it ends.
#include "classify.h"
#include "command_line.h"
#include "io_check.h"
#include "real_text.h"
#include "statements.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Classifies the figure spanned by three points.\n"
    "Reads x1 y1 x2 y2 x3 y3 from standard input and writes the class code, 0 to\n"
    "5, to standard output; then reads one more line.\n",
};
constexpr text::ProgramAbout kAbout{"trikind", kDescription};

// A coordinate is kept as a double from the moment it is read.
double readCoordinate(text::TextStream& in) {
  return text::storeDouble(text::readReal(in));
}

void classifyOneFigure() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  trikind::Point p1{}, p2{}, p3{};
  p1.x = readCoordinate(in);
  p1.y = readCoordinate(in);
  p2.x = readCoordinate(in);
  p2.y = readCoordinate(in);
  p3.x = readCoordinate(in);
  p3.y = readCoordinate(in);
  text::skipToLineEnd(in);
  text::ioCheck();

  const trikind::Kind kind = trikind::classify(p1, p2, p3);

  text::writeLine(out, static_cast<int>(kind));
  text::ioCheck();

  text::skipToLineEnd(in);
  text::ioCheck();
}

}  // namespace

int main(int argc, char* argv[]) {
  return text::runCommand(argc, argv, kAbout, text::kExceptionToStdErr, classifyOneFigure);
}
