// gridfill: reads a matrix whose unknown cells are -1, with the sum of every
// row and every column, from "input.txt" and writes it to "output.txt" with
// the unknown cells filled so that every sum is met, or -1 when that cannot
// be done.
#include <cstddef>
#include <cstdint>

#include "command_line.h"
#include "completion.h"
#include "gridfill.h"
#include "integer_text.h"
#include "io_check.h"
#include "report.h"
#include "statements.h"
#include "storage.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Completes a matrix from its row and column sums.\n"
    "Reads the sizes, the sums and the cells (-1 unknown) from input.txt in the\n"
    "current directory and writes the completed matrix, or -1, to output.txt\n"
    "there; output.txt is created, or emptied, before input.txt is read.\n",
};
constexpr text::ProgramAbout kAbout{"gridfill", kDescription};

// The usual report.
constexpr text::ProgramTraits kTraits{
    .acceptsSignedHex = true,
    .form = text::ReportForm::exception,
    .layout = text::ReportLayout::crlf,
    .destination = text::ReportDestination::standardError,
};

// Not inlined, so that the report's location names the check in the run.
[[noreturn]] __attribute__((noinline)) void reportSizeOutOfRange() {
  text::reportException("ERangeError", "Matrix size out of range", 201,
                        text::codeLocation(__builtin_return_address(0)));
}

// Every cell of a row, then a space; the M-th cell is followed by a line
// end, so a matrix without columns writes nothing at all. FillCells leaves
// no cell unknown, so every cell is written as its value, a filled -1
// included. The row's text is put together first and handed over in one
// piece: it passes through the stream's buffer, and is written out, exactly
// as it would cell by cell, at a fraction of the calls.
void writeRow(text::TextStream& out, const gridfill::Amount* cells, int M) {
  if (M == 0) return;
  char line[gridfill::kMaxColumns * (text::kIntegerTextLength + 1)];
  std::size_t length = 0;
  for (int j = 1; j <= M; ++j) {
    length += text::formatInteger(cells[j], line + length);
    line[length++] = ' ';
  }
  text::writeBytes(out, line, length);
  text::writeLineEnd(out);
}

void completeOneMatrix() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  // The output file exists, empty, before the input is even opened.
  text::bind(out, "output.txt");
  text::openWrite(out);
  text::ioCheck();
  text::bind(in, "input.txt");
  text::openRead(in);
  text::ioCheck();

  std::int32_t N = 0;
  std::int32_t M = 0;
  text::readIntegers(in, N, M);
  text::ioCheck();
  // Larger sizes would not fit the storage; nothing more is read.
  if (!gridfill::sizesInRange(N, M)) reportSizeOutOfRange();
  auto [grid, network] = gridfill::prepareRun(N, M);

  const gridfill::SumTables sums = grid.Sums();
  for (int i = 1; i <= N; ++i) sums.RowSum[i] = text::readInteger(in);
  text::ioCheck();
  for (int j = 1; j <= M; ++j) sums.ColSum[j] = text::readInteger(in);
  text::ioCheck();
  const gridfill::CellMatrix<gridfill::Amount> cells = grid.Cells();
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= M; ++j) cells[i][j] = text::readInteger(in);
  }
  text::ioCheck();

  if (gridfill::completeMatrix(grid, network) == gridfill::Answer::failureMarker) {
    text::write(out, -1);
    text::ioCheck();
    return;
  }

  for (int i = 1; i <= N; ++i) {
    writeRow(out, cells[i], M);
    text::ioCheck();
  }
}

}  // namespace

int gridfill::programMain(int argc, const char* const argv[]) {
  // With --each an answer's lines are counted before them, the -1 marker's
  // one line included.
  return text::runCommand(argc, argv, kAbout, kTraits, completeOneMatrix,
                          {.framing = text::AnswerFraming::countedLines});
}
