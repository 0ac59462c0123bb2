#include "stream.h"

#include <cassert>
#include <cstring>

#include "host.h"
#include "pending_io.h"

namespace text {

namespace {

TextStream inputStream;
TextStream outputStream;

bool isStandardInput(const TextStream& stream) {
  return &stream == &inputStream;
}
bool isStandardOutput(const TextStream& stream) {
  return &stream == &outputStream;
}

void resetStream(TextStream& stream, host::StandardHandle standard) {
  stream.mode = StreamMode::closed;
  stream.medium = Medium::handle;
  stream.name[0] = '\0';
  stream.standardHandle = host::standardHandle(standard);
  stream.handle = host::kNoHandle;
  stream.rule = host::FileRule::ownDirectory;
  stream.inputLimit = kNoInputLimit;
  stream.flushesEachStatement = false;
  stream.position = 0;
  stream.end = 0;
  stream.inputEnded = false;
  stream.emptyPending = false;
  stream.writeFailed = false;
  stream.privateFile = {};
  stream.memory = {};
  stream.trail = {};
}

// Blanks are the bytes 0..32; a token is a run of any other bytes. The
// Ctrl-Z among the blanks ends the input and is never passed over.
bool isPassableBlank(unsigned char byte) {
  return byte <= ' ' && byte != kCtrlZ;
}
bool isTokenByte(unsigned char byte) {
  return byte > ' ';
}

// Whether a byte is ready at the stream's position: a buffered byte is
// looked at directly, and only a dry buffer goes to peekByte, which refills it
// or finds the end of the input.
bool byteReady(TextStream& stream) {
  if (stream.position < stream.end) return stream.buffer[stream.position] != kCtrlZ;
  return peekByte(stream) != kEndOfInput;
}

bool isNamed(const TextStream& stream) {
  return stream.medium == Medium::file;
}

bool inMemory(const TextStream& stream) {
  return stream.medium == Medium::memory;
}

// A buffer bound for output holds no input: it reads as an empty one.
host::TransferResult readMemory(TextStream& stream) {
  MemoryMedium& memory = stream.memory;
  const std::size_t left = memory.input != nullptr ? memory.size - memory.used : 0;
  const std::size_t count = left < kStreamBufferSize ? left : kStreamBufferSize;
  if (count > 0) std::memcpy(stream.buffer, memory.input + memory.used, count);
  memory.used += count;
  return {count, 0};
}

// Past the buffer's end the write fails as on a full disk; a buffer bound
// for input has no room at all.
host::TransferResult writeMemory(TextStream& stream) {
  MemoryMedium& memory = stream.memory;
  if (memory.output == nullptr || stream.position > memory.size - memory.used)
    return {0, kDiskFull};
  std::memcpy(memory.output + memory.used, stream.buffer, stream.position);
  memory.used += stream.position;
  return {stream.position, 0};
}

// One read of a named file into its read-ahead block. Under an input limit
// it asks for no more than one byte past the limit, and that byte is a
// failure: the file has grown beyond the limit since its open.
host::TransferResult readAhead(TextStream& stream) {
  ReadAhead& ahead = stream.ahead;
  std::size_t wanted = sizeof ahead.data;
  if (stream.inputLimit != kNoInputLimit) {
    const long long left = stream.inputLimit - ahead.taken;
    if (left < static_cast<long long>(wanted)) wanted = static_cast<std::size_t>(left) + 1;
  }
  host::TransferResult got = host::readSome(stream.handle, ahead.data, wanted);
  ahead.taken += static_cast<long long>(got.count);
  if (stream.inputLimit != kNoInputLimit && ahead.taken > stream.inputLimit)
    got = {0, kAccessDenied};
  ahead.position = 0;
  ahead.end = got.count;
  return got;
}

host::TransferResult refill(TextStream& stream) {
  switch (stream.medium) {
    case Medium::handle:
      return host::readSome(stream.handle, stream.buffer, kStreamBufferSize);
    case Medium::memory:
      return readMemory(stream);
    case Medium::file:
      break;
  }
  ReadAhead& ahead = stream.ahead;
  assert(ahead.position <= ahead.end && ahead.end <= kReadAheadSize);
  if (ahead.position == ahead.end) {
    const host::TransferResult got = readAhead(stream);
    if (got.count == 0) return got;
  }
  const std::size_t available = ahead.end - ahead.position;
  const std::size_t count = available < kStreamBufferSize ? available : kStreamBufferSize;
  std::memcpy(stream.buffer, ahead.data + ahead.position, count);
  ahead.position += count;
  return {count, 0};
}

bool isNamedOutput(const TextStream& stream) {
  return stream.mode == StreamMode::output && isNamed(stream);
}

// The other standard stream, whose file a named file must not be.
TextStream* counterpart(const TextStream& stream) {
  if (isStandardInput(stream)) return &outputStream;
  if (isStandardOutput(stream)) return &inputStream;
  return nullptr;
}

// Whether `handle`, just opened for `stream`, is the file of the other
// standard stream.
bool isCounterpartsFile(const TextStream& stream, host::Handle handle) {
  const TextStream* other = counterpart(stream);
  return other != nullptr && other->mode != StreamMode::closed && isNamed(*other) &&
         host::sameFile(other->handle, handle);
}

void emptyIfPending(TextStream& stream) {
  if (!stream.emptyPending) return;
  stream.emptyPending = false;
  if (const int code = host::emptyFile(stream.handle); code != 0) setIoError(code);
}

// Writes the buffered bytes to the handle. On failure the bytes are dropped:
// the code is pending and the run ends at the next I/O check; nothing more
// is written to the stream.
void writeOutBuffer(TextStream& stream) {
  if (stream.position == 0) return;
  emptyIfPending(stream);
  if (stream.writeFailed) {
    stream.position = 0;
    return;
  }
  const host::TransferResult result =
      inMemory(stream) ? writeMemory(stream)
                       : host::writeAll(stream.handle, stream.buffer, stream.position);
  stream.position = 0;
  if (result.code != 0) {
    stream.writeFailed = true;
    setIoError(result.code);
  }
}

// Closes the stream's file without writing anything to it: its run ends
// with a report before its output is due.
void abandon(TextStream& stream) {
  (void)host::closeHandle(stream.handle);
  stream.handle = host::kNoHandle;
  stream.mode = StreamMode::closed;
  stream.emptyPending = false;
  stream.position = 0;
}

bool isUnderSharedRule(const TextStream& stream) {
  return stream.rule == host::FileRule::sharedDirectory;
}

// Opens the named output file: a private file under the shared directory
// rule, otherwise the file itself, not emptied yet. The run holds the
// shared directory, so no other run is writing a private file there: any
// left over is a killed run's.
host::OpenResult openNamedOutput(TextStream& stream) {
  if (isUnderSharedRule(stream)) {
    host::removeStrayPrivateFiles(stream.name);
    stream.privateFile = host::createPrivate(stream.name);
    // An old answer must not stay under the name of the output this run
    // failed to make: it would pass for this run's.
    if (stream.privateFile.code != 0) host::removeName(stream.name);
    return {stream.privateFile.handle, stream.privateFile.code};
  }
  return host::openForWriting(stream.name);
}

// Closes a named file; an output under the shared directory rule takes its
// name first, whatever it named before: the whole answer, or the prefix
// that a failed write left. When it cannot, the name goes.
int closeNamed(TextStream& stream) {
  if (stream.mode == StreamMode::output && isUnderSharedRule(stream)) {
    const int code = host::publish(stream.privateFile, stream.name);
    if (code != 0) host::removeName(stream.name);
    return code;
  }
  return host::closeHandle(stream.handle);
}

bool readyForInput(TextStream& stream) {
  if (stream.mode == StreamMode::closed && isStandardInput(stream)) openRead(stream);
  if (stream.mode == StreamMode::input) return true;
  setIoError(kNotOpenForInput);
  return false;
}

bool readyForOutput(TextStream& stream) {
  // A standard output that failed to open stays closed: its failure is
  // pending, and a later open must not write after what was lost.
  if (stream.mode == StreamMode::closed && isStandardOutput(stream) && !stream.writeFailed)
    openWrite(stream);
  if (stream.mode == StreamMode::output) return true;
  if (!stream.writeFailed) setIoError(kNotOpenForOutput);
  return false;
}

void closeIfOpen(TextStream& stream) {
  if (stream.mode != StreamMode::closed) close(stream);
}

}  // namespace

TextStream& standardInput() {
  return inputStream;
}
TextStream& standardOutput() {
  return outputStream;
}

void resetStandardStreams() {
  resetStream(inputStream, host::StandardHandle::input);
  resetStream(outputStream, host::StandardHandle::output);
}

void setFileRule(host::FileRule rule, long long inputLimit) {
  inputStream.rule = rule;
  inputStream.inputLimit = inputLimit;
  outputStream.rule = rule;
}

void bindMemoryInput(TextStream& stream, const unsigned char* input, std::size_t size) {
  stream.medium = Medium::memory;
  stream.memory = {.input = input, .output = nullptr, .size = size, .used = 0};
}

void bindMemoryOutput(TextStream& stream, unsigned char* output, std::size_t capacity) {
  stream.medium = Medium::memory;
  stream.memory = {.input = nullptr, .output = output, .size = capacity, .used = 0};
}

std::size_t memoryBytesWritten(const TextStream& stream) {
  return stream.memory.used;
}

void bind(TextStream& stream, const char* name) {
  const std::size_t length = std::strlen(name);
  if (!inMemory(stream)) stream.medium = length > 0 ? Medium::file : Medium::handle;
  if (length >= sizeof stream.name) {
    // No host accepts a path this long; the open will fail as it would there.
    std::memset(stream.name, 'x', sizeof stream.name - 1);
    stream.name[sizeof stream.name - 1] = '\0';
    return;
  }
  std::memcpy(stream.name, name, length + 1);
}

void openRead(TextStream& stream) {
  closeIfOpen(stream);
  host::Handle handle = stream.standardHandle;
  if (inMemory(stream)) {
    // Read again from the start, as a file is.
    handle = host::kNoHandle;
    stream.memory.used = 0;
  } else if (isNamed(stream)) {
    const TextStream* other = counterpart(stream);
    const host::Handle writing =
        other != nullptr && isNamedOutput(*other) ? other->handle : host::kNoHandle;
    const host::OpenResult opened = host::openExisting(stream.name, stream.rule, writing);
    if (opened.code != 0) {
      setIoError(opened.code);
      return;
    }
    if (stream.inputLimit != kNoInputLimit && opened.size > stream.inputLimit) {
      // Refused before anything is read: reading it would hold the
      // directory for as long as it takes.
      (void)host::closeHandle(opened.handle);
      setIoError(kAccessDenied);
      return;
    }
    handle = opened.handle;
    if (TextStream* output = counterpart(stream); output != nullptr && isNamedOutput(*output)) {
      if (isCounterpartsFile(stream, handle)) {
        // The output file is this input: the run must not empty it.
        (void)host::closeHandle(handle);
        abandon(*output);
        setIoError(kFileInUse);
        return;
      }
      emptyIfPending(*output);
    }
  }
  stream.handle = handle;
  stream.mode = StreamMode::input;
  stream.ahead.position = 0;
  stream.ahead.end = 0;
  stream.ahead.taken = 0;
  stream.flushesEachStatement = false;
  stream.position = 0;
  stream.end = 0;
  stream.inputEnded = false;
  stream.trail = {};
}

void openWrite(TextStream& stream) {
  closeIfOpen(stream);
  if (inMemory(stream)) {
    // Written again from the start, as a file is emptied.
    stream.memory.used = 0;
    stream.handle = host::kNoHandle;
    stream.mode = StreamMode::output;
    stream.flushesEachStatement = false;
    stream.position = 0;
    stream.end = 0;
    stream.emptyPending = false;
    return;
  }
  host::Handle handle = stream.standardHandle;
  if (isNamed(stream)) {
    const host::OpenResult opened = openNamedOutput(stream);
    if (opened.code != 0) {
      setIoError(opened.code);
      return;
    }
    handle = opened.handle;
    if (isCounterpartsFile(stream, handle)) {
      // The run's input is open under this name: it must not be emptied.
      (void)host::closeHandle(handle);
      setIoError(kFileInUse);
      return;
    }
  }
  // A private file is a disk file that this run made: nothing to ask, and
  // no failure to ask after the old answer's name was given up.
  const host::DeviceKind device = isNamed(stream) && isUnderSharedRule(stream)
                                      ? host::DeviceKind::other
                                      : host::deviceKind(handle);
  if (device == host::DeviceKind::unknown) {
    if (isNamed(stream)) (void)host::closeHandle(handle);
    stream.writeFailed = true;
    setIoError(kNotOpenForOutput);
    return;
  }
  stream.handle = handle;
  stream.mode = StreamMode::output;
  stream.flushesEachStatement = device == host::DeviceKind::character;
  stream.position = 0;
  stream.end = 0;
  // A private file is empty already; a file of the run's own directory is
  // emptied once it is known not to be the input.
  const TextStream* input = counterpart(stream);
  const bool inputOpen = input != nullptr && input->mode == StreamMode::input;
  stream.emptyPending = isNamed(stream) && !isUnderSharedRule(stream);
  if (inputOpen) emptyIfPending(stream);
}

void close(TextStream& stream) {
  if (stream.mode == StreamMode::closed) {
    setIoError(kStreamNotOpen);
    return;
  }
  if (stream.mode == StreamMode::output) {
    emptyIfPending(stream);
    writeOutBuffer(stream);
  }
  if (isNamed(stream)) {
    if (const int code = closeNamed(stream); code != 0) setIoError(code);
  }
  stream.handle = host::kNoHandle;
  stream.mode = StreamMode::closed;
  stream.position = 0;
  stream.end = 0;
}

void flushPendingOutput() {
  if (outputStream.mode != StreamMode::output) return;
  const int pending = pendingIoError();
  writeOutBuffer(outputStream);
  setIoError(pending);
}

int closeStandardStreams() {
  closeIfOpen(inputStream);
  (void)takeIoError();
  closeIfOpen(outputStream);
  return takeIoError();
}

int peekByte(TextStream& stream) {
  if (!readyForInput(stream)) return kEndOfInput;
  // The buffer holds end bytes, of which those from position on are unread.
  assert(stream.position <= stream.end && stream.end <= kStreamBufferSize);
  if (stream.position == stream.end) {
    if (stream.inputEnded) return kEndOfInput;
    const host::TransferResult got = refill(stream);
    stream.trail.before += stream.end;
    stream.position = 0;
    stream.end = got.count;
    if (got.code != 0) setIoError(got.code);
    if (got.count == 0) {
      stream.inputEnded = true;
      return kEndOfInput;
    }
  }
  const unsigned char byte = stream.buffer[stream.position];
  return byte == kCtrlZ ? kEndOfInput : byte;
}

void skipByte(TextStream& stream) {
  if (stream.position < stream.end) ++stream.position;
}

std::size_t readToken(TextStream& stream, char* token, std::size_t maxLength) {
  // Both loops take the buffered bytes a buffer at a time and leave refilling
  // the buffer, and finding the end of the input, to byteReady: the bytes
  // read and the reads asked of the host are those of a byte-by-byte scan.
  while (true) {
    if (!byteReady(stream)) {
      stream.trail.endInsteadOfToken = true;
      return 0;
    }
    std::size_t at = stream.position;
    while (at < stream.end && isPassableBlank(stream.buffer[at])) ++at;
    stream.position = at;
    if (at < stream.end) break;
  }
  std::size_t length = 0;
  // Once the token has its longest length the next byte is not looked at, so
  // no refill waits for more input than the token needs.
  while (length < maxLength && byteReady(stream)) {
    std::size_t at = stream.position;
    const std::size_t room = maxLength - length;
    const std::size_t stop = stream.end - at < room ? stream.end : at + room;
    while (at < stop && isTokenByte(stream.buffer[at]))
      token[length++] = static_cast<char>(stream.buffer[at++]);
    stream.position = at;
    // A blank, or the Ctrl-Z that ends the input, ends the token.
    if (at < stop) break;
  }
  stream.trail.lastTokenEnd = stream.trail.before + stream.position;
  return length;
}

void skipToLineEnd(TextStream& stream) {
  for (int byte = peekByte(stream); byte != kEndOfInput; byte = peekByte(stream)) {
    skipByte(stream);
    if (byte == '\n') return;
  }
}

void writeBytes(TextStream& stream, const char* bytes, std::size_t count) {
  if (!readyForOutput(stream)) return;
  // A full buffer is written out at once, so there is always room.
  assert(stream.position < kStreamBufferSize);
  while (count > 0) {
    const std::size_t room = kStreamBufferSize - stream.position;
    const std::size_t piece = count < room ? count : room;
    std::memcpy(stream.buffer + stream.position, bytes, piece);
    stream.position += piece;
    bytes += piece;
    count -= piece;
    if (stream.position == kStreamBufferSize) writeOutBuffer(stream);
  }
}

void writeBlanks(TextStream& stream, int count) {
  static constexpr char kBlanks[] = "                                ";
  while (count > 0) {
    const int piece = count < 32 ? count : 32;
    writeBytes(stream, kBlanks, static_cast<std::size_t>(piece));
    count -= piece;
  }
}

void writeChar(TextStream& stream, char c, int width) {
  writeBlanks(stream, width - 1);
  writeBytes(stream, &c, 1);
}

void writeString(TextStream& stream, const char* s, int width) {
  const std::size_t length = std::strlen(s);
  writeBlanks(stream, width - static_cast<int>(length));
  writeBytes(stream, s, length);
}

void writeLineEnd(TextStream& stream) {
  writeBytes(stream, "\r\n", 2);
  endWriteStatement(stream);
}

void endWriteStatement(TextStream& stream) {
  if (stream.mode == StreamMode::output && stream.flushesEachStatement) writeOutBuffer(stream);
}

}  // namespace text
