// The I/O codes: every code that a failing operation can leave pending and
// the message that the exception report shows for it. The report messages
// (report.cpp) and the constants below are expanded from this one table;
// each host layer maps its own errors onto these codes.
#pragma once

// X(name, code, message). A null message is reported as "I/O error <code>".
#define TEXT_IO_CODES(X)                           \
  X(FileNotFound, 2, "File not found")             \
  X(PathNotFound, 3, "Invalid filename")           \
  X(TooManyOpenFiles, 4, "Too many open files")    \
  X(AccessDenied, 5, "File access denied")         \
  X(FileInUse, 32, nullptr)                        \
  X(ReadBeyondEnd, 100, "Read beyond end of file") \
  X(DiskFull, 101, "Disk full")                    \
  X(StreamNotOpen, 103, nullptr)                   \
  X(NotOpenForInput, 104, nullptr)                 \
  X(NotOpenForOutput, 105, nullptr)                \
  X(InvalidNumber, 106, "Invalid numeric input")   \
  X(LineTooLong, 107, "Input line too long")       \
  X(WrongNumberCount, 108, "Wrong count of numbers")

namespace text {

// kFileNotFound = 2, ..., kInvalidNumber = 106. The library sets 103 when a
// stream that is not open is flushed or closed, 104 for a read from a stream
// not open for input, 105 for a write to a stream not open for output (or an
// output handle whose type the host cannot tell), 106 for a token that does
// not convert. 107 and 108 are set by the run layer, not the streams: 107
// for an input line longer than the longest that is read, 108 for an input
// that holds more or fewer numbers than were read from it. 32 is also a
// run's own: its output file is its input file, or another run holds the
// shared directory for too long.
#define TEXT_IO_CODE_CONSTANT(name, code, ...) inline constexpr int k##name = code;
TEXT_IO_CODES(TEXT_IO_CODE_CONSTANT)
#undef TEXT_IO_CODE_CONSTANT

}  // namespace text
