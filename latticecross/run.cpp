// latticecross: reads two segments with integer end points from "input.txt"
// and writes to "output.txt" how they meet: "SEGMENT" and the common part's
// ends, "POINT" and a shared end point or the crossing point, or "NONE". Both
// files are in the directory fixed when it is built (work_directory.h).
#include "command_line.h"
#include "io_check.h"
#include "lattice.h"
#include "latticecross.h"
#include "real_text.h"
#include "shared_directory.h"
#include "statements.h"
#include "work_directory.h"

namespace {

// Signed hexadecimal is rejected; the report is an exception report on
// standard output, its first line ended by a bare LF.
constexpr text::ProgramTraits kTraits{
    .acceptsSignedHex = false,
    .form = text::ReportForm::exception,
    .layout = text::ReportLayout::lf,
    .destination = text::ReportDestination::standardOutput,
};

void writeAnswer(text::TextStream& out, const latticecross::Answer& answer) {
  using latticecross::AnswerKind;
  switch (answer.kind) {
    case AnswerKind::commonSegment:
      text::write(out, "SEGMENT", ' ', answer.first.x, ' ', answer.first.y, ' ', answer.second.x,
                  ' ', answer.second.y);
      break;
    case AnswerKind::sharedEndPoint:
      text::write(out, "POINT", ' ', answer.first.x, ' ', answer.first.y);
      break;
    case AnswerKind::crossingPoint:
      text::write(out, "POINT", ' ', text::RealField{.value = answer.x, .width = 15, .decimals = 8},
                  ' ', text::RealField{.value = answer.y, .width = 15, .decimals = 8});
      break;
    case AnswerKind::noCommonPoint:
      text::write(out, "NONE");
      break;
  }
}

// The steps of a run once it is where its files are. Not inlined: the run
// in the shared directory and the records of --each take the same steps,
// and a report names the same one for both.
__attribute__((noinline)) void answerInWorkingDirectory() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();
  text::bind(in, "input.txt");
  text::bind(out, "output.txt");
  text::openRead(in);
  text::ioCheck();

  latticecross::IntSegment S1, S2;
  text::readIntegers(in, S1.P1.x, S1.P1.y, S1.P2.x, S1.P2.y);
  text::ioCheck();
  text::readIntegers(in, S2.P1.x, S2.P1.y, S2.P2.x, S2.P2.y);
  text::ioCheck();
  text::close(in);
  text::ioCheck();

  // Created only now, so a run that fails earlier leaves an old output.txt.
  text::openWrite(out);
  text::ioCheck();

  writeAnswer(out, latticecross::chooseAnswer(S1, S2));
  text::writeLineEnd(out);
  text::ioCheck();
  text::close(out);
  text::ioCheck();
}

void answerOneInput() {
  // The directory is shared by a group, one run at a time. A failure stays
  // pending: the check after the open reports it, or the open's own code
  // when "input.txt" cannot be opened here either.
  text::enterSharedDirectory(latticecross::kWorkDirectory);
  answerInWorkingDirectory();
}

}  // namespace

int latticecross::programMain(int argc, const char* const argv[]) {
  const text::ProgramAbout about{"latticecross", kHelpDescription};
  // With --each the records stand for the directory's files: no directory
  // is entered, no turn taken and no file written.
  return text::runCommand(argc, argv, about, kTraits, answerOneInput,
                          {.body = answerInWorkingDirectory});
}
