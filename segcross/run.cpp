// segcross: reads two segments with integer end points from "input.txt" and
// writes how they meet to "output.txt": SEGMENT with the end points of the
// common part, POINT with the common point, or NONE.
#include "arithmetic.h"
#include "command_line.h"
#include "intersection.h"
#include "io_check.h"
#include "real_text.h"
#include "segcross.h"
#include "statements.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Decides how two plane segments with integer end points meet.\n"
    "Reads x1 y1 x2 y2 x3 y3 x4 y4 from input.txt in the current directory and\n"
    "writes one line to output.txt there: SEGMENT and the common part, POINT and\n"
    "the common point, or NONE.\n",
};
constexpr text::ProgramAbout kAbout{"segcross", kDescription};

using segcross::Answer;
using segcross::AnswerKind;
using text::RealField;

// How a point's two coordinates are written: both in the same field.
struct PointForm {
  int width;
  int decimals;
};

void writePoint(text::TextStream& out, const segcross::Point& p, PointForm form) {
  text::writeLine(out, "POINT ",
                  RealField{.value = p.x, .width = form.width, .decimals = form.decimals}, ' ',
                  RealField{.value = p.y, .width = form.width, .decimals = form.decimals});
}

void writeAnswer(text::TextStream& out, const Answer& answer) {
  const segcross::Point& p = answer.first;
  const segcross::Point& q = answer.second;
  switch (answer.kind) {
    case AnswerKind::segment:
      // The end points are input integers, written without a decimal point.
      text::writeLine(out, "SEGMENT ", RealField{.value = p.x, .width = 0, .decimals = 0}, ' ',
                      RealField{.value = p.y, .width = 0, .decimals = 0}, ' ',
                      RealField{.value = q.x, .width = 0, .decimals = 0}, ' ',
                      RealField{.value = q.y, .width = 0, .decimals = 0});
      break;
    case AnswerKind::crossingPoint:
      writePoint(out, p, {.width = 10, .decimals = 10});
      break;
    case AnswerKind::sharedEndPoint:
      writePoint(out, p, {.width = 8, .decimals = 8});
      break;
    case AnswerKind::overlapEndPoint:
      writePoint(out, p, {.width = 0, .decimals = 0});
      break;
    case AnswerKind::none:
      text::writeLine(out, "NONE");
      break;
  }
}

void answerForInputFile() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  // The input is opened first: when it is missing, no output file is made.
  text::bind(in, "input.txt");
  text::openRead(in);
  text::ioCheck();
  text::bind(out, "output.txt");
  text::openWrite(out);
  text::ioCheck();

  segcross::Input input{};
  text::readIntegers(in, input.x1, input.y1, input.x2, input.y2, input.x3, input.y3, input.x4,
                     input.y4);
  text::ioCheck();

  const Answer answer = segcross::intersectSegments(input);
  text::checkArithmetic(answer);

  writeAnswer(out, answer);
  text::ioCheck();
}

}  // namespace

int segcross::programMain(int argc, const char* const argv[]) {
  return text::runCommand(argc, argv, kAbout, text::kExceptionToStdErr, answerForInputFile);
}
