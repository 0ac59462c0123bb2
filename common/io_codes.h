// The I/O codes: every code that a failing operation can leave pending, the
// message that the exception report shows for it, and the host errors
// (errno values) that map onto it. Both the host's error mapping (host.cpp)
// and the report messages (report.cpp) are expanded from this one table.
#pragma once

#include <cerrno>

// X(name, code, message, host errors...). A null message is reported as
// "I/O error <code>". ENOENT is refined by the host mapping: a missing
// directory is code 3.
#define TEXT_IO_CODES(X)                                                 \
  X(FileNotFound, 2, "File not found", ENOENT)                           \
  X(PathNotFound, 3, "Invalid filename", ENOTDIR, ENAMETOOLONG, ELOOP)   \
  X(TooManyOpenFiles, 4, "Too many open files", EMFILE, ENFILE)          \
  X(AccessDenied, 5, "File access denied", EACCES, EPERM, EISDIR, EROFS) \
  X(FileInUse, 32, nullptr, ETXTBSY, EBUSY)                              \
  X(ReadBeyondEnd, 100, "Read beyond end of file")                       \
  X(DiskFull, 101, "Disk full", ENOSPC, EDQUOT, EFBIG)                   \
  X(StreamNotOpen, 103, nullptr)                                         \
  X(NotOpenForInput, 104, nullptr)                                       \
  X(NotOpenForOutput, 105, nullptr)                                      \
  X(InvalidNumber, 106, "Invalid numeric input")

namespace text {

// kFileNotFound = 2, ..., kInvalidNumber = 106. The library sets 103 when a
// stream that is not open is flushed or closed, 104 for a read from a stream
// not open for input, 105 for a write to a stream not open for output (or an
// output handle whose type the host cannot tell), 106 for a token that does
// not convert.
#define TEXT_IO_CODE_CONSTANT(name, code, ...) inline constexpr int k##name = code;
TEXT_IO_CODES(TEXT_IO_CODE_CONSTANT)
#undef TEXT_IO_CODE_CONSTANT

}  // namespace text
