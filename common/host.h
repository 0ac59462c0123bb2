// Host access: files, standard handles, console test and the mapping of the
// host's error numbers onto the I/O codes that the reports know.
#pragma once

#include <cstddef>

#include "io_codes.h"

namespace text::host {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Host errors without a code of their own in the table (io_codes.h) are
// reported as this base plus the host's error number, so each keeps a
// stable, distinct code.
inline constexpr int kOtherErrorBase = 1000;

// Maps a host error number (errno) to an I/O code. `path` is the name that
// was being opened, if any; it tells a missing file from a missing directory.
int ioCodeForError(int error, const char* path = nullptr);

struct OpenResult {
  int handle;  // -1 on failure
  int code;    // 0 on success, otherwise the I/O code
};

// Named files never take descriptors 0 to 2: with a standard handle closed,
// a file opened in its place would receive what is meant for that handle
// (a failure report in "output.txt").

// Opens an existing file for reading. A directory is refused (access denied).
OpenResult openExisting(const char* path);
// Creates or empties a file for writing. A missing directory on the way,
// the working directory removed included, is code 3: the file being created
// cannot itself be missing.
OpenResult createOrTruncate(const char* path);

struct TransferResult {
  std::size_t count;  // bytes transferred
  int code;           // 0 or the I/O code of the failure
};

// One read of at most `size` bytes; count 0 with code 0 is the end of input
// (a broken pipe included).
TransferResult readSome(int handle, unsigned char* buffer, std::size_t size);
// Writes all `size` bytes unless a failure stops it.
TransferResult writeAll(int handle, const unsigned char* data, std::size_t size);

// Character device (console, /dev/null, /dev/full) or not; -1 when the
// handle's type cannot be told.
int isCharacterDevice(int handle);

// Closes a handle; returns 0 or the I/O code.
int closeHandle(int handle);

// Makes `path` the working directory; returns 0 or the I/O code (3 when the
// directory does not exist).
int changeDirectory(const char* path);

// Writes a report directly to a standard handle, ignoring failures: a report
// is the last thing a run does and has nowhere else to go.
void writeReportText(int handle, const char* text, std::size_t size);

// The file name of the running executable without its directory, also
// when the file has been removed or replaced while it runs.
const char* executableName();

// Makes a write to a closed pipe or beyond the file size limit a failed
// write (a broken pipe, a full disk) instead of a fatal signal.
void ignoreWriteSignals();

}  // namespace text::host
