// TextStream: a buffered byte stream bound to a medium: a standard handle, a
// named file or a buffer in memory.
//
// Every failure only sets the pending I/O code (pending_io.h). The standard
// input and output streams open themselves on first use.
#pragma once

#include <cstddef>

#include "host.h"

namespace text {

enum class StreamMode { closed, input, output };

inline constexpr std::size_t kStreamBufferSize = 128;
inline constexpr int kEndOfInput = -1;
inline constexpr unsigned char kCtrlZ = 26;  // ends the input, never consumed
// A named input file read to its end, however long.
inline constexpr long long kNoInputLimit = -1;

// Reading a named file 128 bytes per system call makes a large input cost a
// call per 128 bytes. Below the stream buffer, a named input file is read in
// blocks; the stream still hands out its bytes 128 at a time. Standard input
// is not read ahead, so a run never takes more of a shared pipe or console
// than its own buffer holds.
//
// The block is kept within a page: the first touch of a page costs more than
// a read call, so a larger block would trade calls for page faults
// (docs/performance.md).
inline constexpr std::size_t kReadAheadSize = 2048;

struct ReadAhead {
  unsigned char data[kReadAheadSize] = {};
  std::size_t position = 0;
  std::size_t end = 0;
  long long taken = 0;  // bytes read from the file so far
};

// How far the number reads of an input stream have got since its open, for
// a caller that must know whether an input held exactly the numbers read.
struct TokenTrail {
  std::size_t before = 0;          // bytes of the input before the buffer's
  std::size_t lastTokenEnd = 0;    // the offset just past the last token read
  bool endInsteadOfToken = false;  // a read found the end of the input, no token
};

// Where a stream's bytes come from or go to. The stream asks only at an
// open, a refill, a write-out and a close, never per byte.
enum class Medium {
  handle,  // the process's standard handle
  file,    // the file the stream's name names
  memory,  // a buffer in memory (bindMemoryInput, bindMemoryOutput)
};

// A buffer in memory as a stream's medium. Read: `input[0, size)` are the
// bytes of the input, `used` of them handed out so far. Written: the bytes
// go to `output[0, size)`, `used` of them filled; a write-out past `size`
// fails as on a full disk. The buffer is the binder's and outlives the
// binding; the stream only moves bytes.
struct MemoryMedium {
  const unsigned char* input = nullptr;
  unsigned char* output = nullptr;
  std::size_t size = 0;
  std::size_t used = 0;
};

struct TextStream {
  StreamMode mode = StreamMode::closed;
  Medium medium = Medium::handle;
  char name[host::kPathCapacity] = {};  // the file of Medium::file
  host::Handle standardHandle = host::kNoHandle;
  host::Handle handle = host::kNoHandle;
  // How far the name of a named file is trusted, and how much of a named
  // input file is read at most (setFileRule).
  host::FileRule rule = host::FileRule::ownDirectory;
  long long inputLimit = kNoInputLimit;
  // The flush action: true for a stream open for output on a character
  // device, whose buffer is written out at the end of every write statement.
  bool flushesEachStatement = false;
  unsigned char buffer[kStreamBufferSize] = {};
  std::size_t position = 0;  // next byte to hand out (input) or to fill (output)
  std::size_t end = 0;       // end of valid data (input)
  // Set once a refill has delivered no bytes (an end of input or a failed
  // read): later reads see the end of the input without asking the host
  // again. A console would otherwise wait for one more end-of-input key at
  // every later read; a file or pipe would deliver nothing again anyway.
  bool inputEnded = false;
  // A named output file in the run's own directory is opened without
  // emptying it, and emptied only once it is known not to be the run's
  // input: at once when the input is already open, otherwise when the input
  // is opened, and at the latest when the first bytes are written out or the
  // stream is closed. A run whose output is its input ends with code 32
  // before anything is emptied.
  bool emptyPending = false;
  // Once an output stream has failed, at a write-out or at its open,
  // nothing more is written to it in the run (not even by opening it again),
  // so what reached the file is a prefix of what was written.
  bool writeFailed = false;
  // Under the shared directory rule: the file being written, which takes
  // the stream's name when the stream is closed.
  host::PrivateFile privateFile;
  ReadAhead ahead;      // named input files only
  MemoryMedium memory;  // Medium::memory only
  TokenTrail trail;     // input only
};

TextStream& standardInput();
TextStream& standardOutput();

// Puts both standard streams back into their state at program start, bound
// to their standard handles.
void resetStandardStreams();

// How both standard streams treat the names of their files from now on.
// Under the shared directory rule (host.h) an output file is replaced, not
// rewritten: it is written as a private file that no one else can reach,
// which takes the file's name when the stream is closed, whatever had it.
// When that cannot be done, the name is removed, so it never holds an
// earlier run's answer after this run has opened its output.
// A named input file of more than `inputLimit` bytes is refused at its
// open (access denied), and a byte past the limit (a file grown since)
// is a failed read with that code: no more than the limit is ever read.
void setFileRule(host::FileRule rule, long long inputLimit = kNoInputLimit);

// Binds a closed stream to a buffer in memory: from its next open it reads
// `input[0, size)` from their start, or writes into `output[0, capacity)`
// from its start. A standard stream stays bound until resetStandardStreams(),
// and a name bound to it meanwhile is kept but names nothing: steps that
// name their files read and write the buffers, no file is opened, created,
// emptied or replaced, and nothing reaches a standard handle.
void bindMemoryInput(TextStream& stream, const unsigned char* input, std::size_t size);
void bindMemoryOutput(TextStream& stream, unsigned char* output, std::size_t capacity);
// The bytes written to a stream bound to memory so far (those written out
// of its buffer: all of them once it is closed).
std::size_t memoryBytesWritten(const TextStream& stream);

// Sets the file name of a closed stream, which reads or writes that file from
// its next open (an empty name: its standard handle); nothing is opened.
void bind(TextStream& stream, const char* name);
void openRead(TextStream& stream);
void openWrite(TextStream& stream);
void close(TextStream& stream);

// Writes out the buffered output of the standard output stream (used before
// a failure report). Failures are ignored.
void flushPendingOutput();
// Program end: closes both standard streams, the pending code left clear.
// Returns 0, or the I/O code of a failed write-out or close of the standard
// output; a failure of the input is not returned.
int closeStandardStreams();

// --- bytes and tokens (for the number readers) ---

// The next byte without consuming it, or kEndOfInput. Opens the standard
// input on first use; a stream not open for input sets code 104.
int peekByte(TextStream& stream);
void skipByte(TextStream& stream);
// Skips blanks (bytes 0..32) and collects the following non-blank bytes, at
// most `maxLength`. Returns the length; 0 means the input ended first.
std::size_t readToken(TextStream& stream, char* token, std::size_t maxLength);

// Discards the rest of the current line, LF included.
void skipToLineEnd(TextStream& stream);

// --- writing ---

// A buffer is written out as soon as it is full, so a failure is pending
// after the statement that filled it.
void writeBytes(TextStream& stream, const char* bytes, std::size_t count);
void writeBlanks(TextStream& stream, int count);
void writeChar(TextStream& stream, char c, int width = 0);
void writeString(TextStream& stream, const char* s, int width = 0);
// Writes CR LF, then runs the flush action.
void writeLineEnd(TextStream& stream);
// Ends a write statement that has no line end: runs the flush action.
void endWriteStatement(TextStream& stream);

}  // namespace text
