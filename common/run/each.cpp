#include "each.h"

#include <cassert>
#include <cstring>
#include <memory>

#include "host.h"
#include "integer_text.h"
#include "io_check.h"
#include "pending_io.h"
#include "report.h"
#include "run_frame.h"
#include "stream.h"

namespace text {

namespace {

// Standard input is read, and the answers written, this much at a time.
constexpr std::size_t kBlockSize = 64 * 1024;
// The longest answer a record's run may write, in bytes; more is a failed
// write of that record (disk full). gridfill's largest answer, 200 rows of
// 200 cells of up to 12 characters, is under half of it.
constexpr std::size_t kLongestAnswer = 1024 * 1024;

// --- answers out ---

// The run's buffers, made when --each starts: a single run's memory holds
// none of them, and pages of them that a run never needs are never touched.
struct Buffers {
  unsigned char answersOut[kBlockSize];
  unsigned char recordsIn[kBlockSize];
  // The current record; one byte more than the bound holds the CR of a
  // CR LF line end.
  unsigned char record[kLongestRecord + 1];
  unsigned char answer[kLongestAnswer];
};
Buffers* buffers = nullptr;

// How much of the answers' block is filled.
std::size_t answersHeld = 0;

// Not inlined, so that the report's location names the step that failed.
[[noreturn]] __attribute__((noinline)) void reportFailedTransfer(int code) {
  reportIoFailure(code, codeLocation(__builtin_return_address(0)));
}

void writeOut(const unsigned char* bytes, std::size_t count) {
  const host::TransferResult result =
      host::writeAll(host::standardHandle(host::StandardHandle::output), bytes, count);
  if (result.code != 0) reportFailedTransfer(result.code);
}

// Writes the answers held so far. A failed write ends the run: every answer
// before the block went out whole, and none is written again.
void flushAnswers() {
  if (answersHeld == 0) return;
  const std::size_t length = answersHeld;
  answersHeld = 0;
  writeOut(buffers->answersOut, length);
}

void emit(const void* bytes, std::size_t count) {
  if (count > kBlockSize - answersHeld) {
    flushAnswers();
    if (count > kBlockSize) {
      writeOut(static_cast<const unsigned char*>(bytes), count);
      return;
    }
  }
  std::memcpy(buffers->answersOut + answersHeld, bytes, count);
  answersHeld += count;
}

void emit(const char* text) {
  emit(text, std::strlen(text));
}

void emitInteger(std::int64_t value) {
  char digits[kIntegerTextLength] = {};
  emit(digits, formatInteger(value, digits));
}

// --- records in ---

struct RecordsIn {
  std::size_t position = 0;
  std::size_t end = 0;
  bool ended = false;  // the end of the input
  // Whether a line that starts with Ctrl-Z ends the input (a Windows
  // console); anywhere else a Ctrl-Z is a byte of its record.
  bool ctrlZLineEnds = false;
};
RecordsIn recordsIn;

// Refills the input block; false at the end of the input. What has been
// answered goes out first: the input may have nothing more to read yet, and
// whoever sends it may be waiting for those answers.
bool refillRecords() {
  if (recordsIn.ended) return false;
  flushAnswers();
  const host::TransferResult got = host::readSome(host::standardHandle(host::StandardHandle::input),
                                                  buffers->recordsIn, sizeof buffers->recordsIn);
  if (got.code != 0) reportFailedTransfer(got.code);
  recordsIn.position = 0;
  recordsIn.end = got.count;
  recordsIn.ended = got.count == 0;
  return !recordsIn.ended;
}

enum class RecordKind { none, record, tooLong };

// Reads the next line into `record`; its line end (LF, or CR LF) is not
// part of it, and a CR without an LF after it is a byte of the record. A
// line longer than the bound is skipped to its end without being kept.
// Every line is a record, whatever it holds: a Ctrl-Z in it ends that
// record's input when its run reads it, as it ends a single run's.
RecordKind readRecord(std::size_t& size) {
  size = 0;
  bool started = false;  // a byte of the line, or its line end, was read
  bool ended = false;    // its LF was read
  bool tooLong = false;
  while (true) {
    if (recordsIn.position == recordsIn.end && !refillRecords()) break;
    const unsigned char* start = buffers->recordsIn + recordsIn.position;
    const std::size_t available = recordsIn.end - recordsIn.position;
    if (!started && recordsIn.ctrlZLineEnds && start[0] == kCtrlZ) {
      // Typed to end the input: nothing after it is read.
      recordsIn.position = recordsIn.end;
      recordsIn.ended = true;
      break;
    }
    const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(start, '\n', available));
    const std::size_t take =
        lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - start) : available;
    started = true;
    if (!tooLong && take > sizeof buffers->record - size) tooLong = true;
    if (!tooLong) std::memcpy(buffers->record + size, start, take);
    size += take;
    recordsIn.position += take;
    if (lineEnd != nullptr) {
      ++recordsIn.position;
      ended = true;
      break;
    }
  }
  if (!started) return RecordKind::none;
  if (ended && !tooLong && size > 0 && buffers->record[size - 1] == '\r') --size;
  if (tooLong || size > kLongestRecord) return RecordKind::tooLong;
  return RecordKind::record;
}

// --- one record's run ---

// A failed record's report, kept for its answer instead of written to the
// program's report destination.
struct CapturedReport {
  char text[kReportCapacity];
  std::size_t length;
};
CapturedReport report;

void captureReport(const char* text, std::size_t length) {
  if (length > sizeof report.text) length = sizeof report.text;
  std::memcpy(report.text, text, length);
  report.length = length;
}

// The bytes of the record being answered.
std::size_t recordSize = 0;

// The media of a record's run: the record in place of the standard input,
// the answer's buffer in place of the standard output. Whatever file the
// run names stands for these.
void bindRecordMedia() {
  bindMemoryInput(standardInput(), buffers->record, recordSize);
  bindMemoryOutput(standardOutput(), buffers->answer, sizeof buffers->answer);
}

// The run of a record longer than the bound: its failure, reported where a
// failed read is, in the program's form.
void refuseLongRecord() {
  setIoError(kLineTooLong);
  ioCheck();
}

// The run of a record that --strict refuses: its failure, reported where a
// failed read is, in the program's form.
void refuseWrongCount() {
  setIoError(kWrongNumberCount);
  ioCheck();
}

// Whether the `size` bytes of `record` held exactly the numbers that its
// run, just answered, read: none was missing, and only blanks follow the
// last (a Ctrl-Z there is a byte the run left unread).
bool heldExactlyItsNumbers(const TokenTrail& trail, std::size_t size) {
  if (trail.endInsteadOfToken) return false;
  for (std::size_t at = trail.lastTokenEnd; at < size; ++at) {
    const unsigned char byte = buffers->record[at];
    if (byte > ' ' || byte == kCtrlZ) return false;
  }
  return true;
}

// What the run of one record leaves: its exit code, the length of its
// answer, and how far its number reads got in the record.
struct RecordRun {
  int exitCode;
  std::size_t answerLength;
  TokenTrail trail;
};

// Runs `body` with `size` bytes of `record` as its input, its answer
// collected in `answer`, and on failure its report in `report`.
RecordRun runRecord(void (*body)(), std::size_t size) {
  recordSize = size;
  report.length = 0;
  setReportSink(captureReport);
  const int exitCode = runFramed(body, bindRecordMedia);
  setReportSink(nullptr);
  const RecordRun run{.exitCode = exitCode,
                      .answerLength = memoryBytesWritten(standardOutput()),
                      .trail = standardInput().trail};
  return run;
}

// --- the frame of each answer ---

bool endsWithLineEnd(const unsigned char* bytes, std::size_t length) {
  return length >= 2 && bytes[length - 2] == '\r' && bytes[length - 1] == '\n';
}

std::size_t countLines(const unsigned char* bytes, std::size_t length) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < length; ++at) lines += bytes[at] == '\n' ? 1 : 0;
  return lines + (length > 0 && !endsWithLineEnd(bytes, length) ? 1 : 0);
}

void emitAnswer(AnswerFraming framing, const unsigned char* bytes, std::size_t length) {
  if (framing == AnswerFraming::lineAfterEmptyLine) {
    assert(endsWithLineEnd(bytes, 2));
    bytes += 2;
    length -= 2;
  }
  if (framing == AnswerFraming::countedLines) {
    emit("#");
    emitInteger(static_cast<std::int64_t>(countLines(bytes, length)));
    emit("\r\n");
    if (length == 0) return;
  } else {
    assert(countLines(bytes, length) <= 1);
  }
  emit(bytes, length);
  if (!endsWithLineEnd(bytes, length)) emit("\r\n");
}

// "!", the exit code, and each line of the report after a TAB: one line.
void emitFailure(int exitCode, const CapturedReport& failure) {
  emit("!");
  emitInteger(exitCode);
  std::size_t at = 0;
  while (at < failure.length) {
    const auto* text = reinterpret_cast<const unsigned char*>(failure.text);
    std::size_t end = at;
    while (end < failure.length && text[end] != '\n') ++end;
    std::size_t lineEnd = end;
    if (lineEnd > at && text[lineEnd - 1] == '\r') --lineEnd;
    if (lineEnd > at) {
      emit("\t");
      emit(text + at, lineEnd - at);
    }
    at = end + 1;
  }
  emit("\r\n");
}

// Answers every record; returns whether any of them failed.
bool answerRecords(AnswerFraming framing, void (*body)(), bool strict) {
  bool anyFailed = false;
  std::size_t size = 0;
  for (RecordKind kind = readRecord(size); kind != RecordKind::none; kind = readRecord(size)) {
    RecordRun run = runRecord(kind == RecordKind::tooLong ? refuseLongRecord : body,
                              kind == RecordKind::tooLong ? 0 : size);
    // Only an answered record is held to its count: a failed one keeps the
    // report of its run, as one run would give it.
    if (strict && run.exitCode == 0 && !heldExactlyItsNumbers(run.trail, size))
      run = runRecord(refuseWrongCount, 0);
    if (run.exitCode == 0) {
      emitAnswer(framing, buffers->answer, run.answerLength);
    } else {
      emitFailure(run.exitCode, report);
      anyFailed = true;
    }
  }
  flushAnswers();
  return anyFailed;
}

}  // namespace

int runEach(const ProgramTraits& traits, const EachRun& each, bool strict) {
  assert(each.body != nullptr);
  if (each.prepare != nullptr) each.prepare();
  // A record's report is captured into its answer; the run's own report
  // (a failed read or write) must not go into the answers' stream, where it
  // would pass for an answer or be lost with a failed output.
  ProgramTraits eachTraits = traits;
  eachTraits.destination = ReportDestination::standardError;
  setProgramTraits(eachTraits);
  // Made once, when the first --each starts, and kept for the process.
  static const std::unique_ptr<Buffers> kMade = std::make_unique_for_overwrite<Buffers>();
  buffers = kMade.get();
  answersHeld = 0;
  recordsIn.position = 0;
  recordsIn.end = 0;
  recordsIn.ended = false;
  recordsIn.ctrlZLineEnds =
      host::ctrlZLineEndsInput(host::standardHandle(host::StandardHandle::input));
  int exitCode = kRunCutShort;
  try {
    // A standard output whose type cannot be told (closed) fails as a
    // single run's does, before anything is read.
    if (host::deviceKind(host::standardHandle(host::StandardHandle::output)) ==
        host::DeviceKind::unknown)
      reportFailedTransfer(kNotOpenForOutput);
    exitCode =
        answerRecords(each.framing, each.body, strict) ? kSomeRecordsFailed : kEveryRecordAnswered;
  } catch (const RunEnded&) {
    // A failed read or write: its report is out, and nothing more is.
    answersHeld = 0;
  }
  // Between records the standard streams stay closed on the last record's
  // buffers (each record's run binds its own); once the records are
  // answered they are back on the standard handles.
  resetStandardStreams();
  return exitCode;
}

}  // namespace text
