// latticecross: reads two segments with integer end points from "input.txt"
// and writes to "output.txt" how they meet: "SEGMENT" and the common part's
// ends, "POINT" and a shared end point or the crossing point, or "NONE". Both
// files are in the directory fixed at build time (work_directory.h).
#include "command_line.h"
#include "io_check.h"
#include "lattice.h"
#include "latticecross.h"
#include "real_text.h"
#include "shared_directory.h"
#include "statements.h"
#include "work_directory.h"

namespace {

// The working directory as the host's users write it.
constexpr auto kShownDirectory = text::hostPath(latticecross::kWorkDirectory);
constexpr std::string_view kDirectory = text::textOf(kShownDirectory);

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kWhat =
    "Decides in integer arithmetic how two plane segments meet.\n"
    "Reads x1 y1 x2 y2 x3 y3 x4 y4 from input.txt and writes one line to\n"
    "output.txt, SEGMENT and the common part, POINT and the common point, or NONE,\n"
    "both in its working directory ";
// The directory is a group's mailbox, so help shows only the safe way to put
// an input there: written under a name of one's own, then renamed in one
// step, in commands for the host's shell. On Linux those steps, the run and
// the read of the answer go in one turn of the directory (flock(1) on it,
// whose lock the run finds it inherited), so the answer read is one's own.
constexpr std::string_view kShared =
    text::kWindowsHost
        ? "\n(fixed when it was built), which a group of users shares.\n"
          "A run reads whatever input.txt holds when it starts, so a file still being\n"
          "written gives an answer for numbers no one asked: write your input under\n"
          "another name, then rename it, for example\n"
        : "\n(fixed when it was built), which the members of a group share, one run at\n"
          "a time. A run reads whatever input.txt holds when it starts, so write your\n"
          "input under another name, then rename it; to read your own answer, not\n"
          "another member's, do that, the run and the read in one turn of the\n"
          "directory (flock(1) on it), for example\n";
constexpr auto kDirectoryWord = text::shellWord(kShownDirectory);
constexpr auto kOwnInputWord = text::shellWord(kShownDirectory, "\\.in.%USERNAME%");
constexpr auto kInputWord = text::shellWord(kShownDirectory, "\\input.txt");
constexpr std::string_view kWindowsSteps[] = {
    kWhat,
    kDirectory,
    kShared,
    "  echo 0 0 4 4 0 4 4 0 > ",
    kOwnInputWord.view(),
    "\n  move /y ",
    kOwnInputWord.view(),
    " ",
    kInputWord.view(),
    "\n",
};
// In the directory, all in one turn of it: write, rename, run, read.
constexpr std::string_view kInOneTurn =
    " && flock . sh -c 'printf \"0 0 4 4 0 4 4 0\\n\" > .in.$$ &&\n"
    "    mv -f .in.$$ input.txt && latticecross && cat output.txt'\n";
constexpr std::string_view kLinuxSteps[] = {
    kWhat, kDirectory, kShared, "  cd ", kDirectoryWord.view(), kInOneTurn,
};
constexpr std::span<const std::string_view> kDescription =
    text::kWindowsHost ? std::span<const std::string_view>(kWindowsSteps)
                       : std::span<const std::string_view>(kLinuxSteps);
constexpr text::ProgramAbout kAbout{"latticecross", kDescription};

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

void answerOneInput() {
  // The directory is shared by a group, one run at a time. A failure stays
  // pending: the check after the open reports it, or the open's own code
  // when "input.txt" cannot be opened here either.
  text::enterSharedDirectory(latticecross::kWorkDirectory);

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

}  // namespace

int latticecross::programMain(int argc, const char* const argv[]) {
  return text::runCommand(argc, argv, kAbout, kTraits, answerOneInput);
}
