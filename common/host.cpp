#include "host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace text::host {

namespace {

constexpr int kFirstNamedHandle = 3;

// True when the directory part of `path` exists (or there is none).
bool directoryPartExists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  if (slash == path) return true;  // the root directory
  char directory[4096];
  const auto length = static_cast<std::size_t>(slash - path);
  if (length >= sizeof directory) return false;
  std::memcpy(directory, path, length);
  directory[length] = '\0';
  struct stat info {};
  return ::stat(directory, &info) == 0 && S_ISDIR(info.st_mode);
}

// The I/O code of a host error, from the table; 0 when it has none.
int tableCodeFor(int error) {
  int code = 0;
#define TEXT_IO_HOST_ERRORS(name, number, message, ...)                 \
  for (const int hostError : std::initializer_list<int>{__VA_ARGS__}) { \
    if (hostError == error) code = number;                              \
  }
  TEXT_IO_CODES(TEXT_IO_HOST_ERRORS)
#undef TEXT_IO_HOST_ERRORS
  return code;
}

// The I/O code for a path that names a file being created or a directory
// being entered: such a thing cannot itself be missing, so a missing path is
// a missing directory.
int codeForPathInMissingDirectory(int error) {
  return error == ENOENT ? kPathNotFound : ioCodeForError(error);
}

// Moves a freshly opened handle to descriptor 3 or above, so that a closed
// standard handle stays closed.
OpenResult aboveStandardHandles(int handle) {
  if (handle >= kFirstNamedHandle) return {handle, 0};
  const int moved = ::fcntl(handle, F_DUPFD_CLOEXEC, kFirstNamedHandle);
  const int error = errno;
  ::close(handle);
  if (moved < 0) return {-1, ioCodeForError(error)};
  return {moved, 0};
}

// The host marks the link to a running file that has been removed or
// replaced with this suffix.
constexpr char kDeletedMark[] = " (deleted)";

bool isRunningFile(const char* path) {
  struct stat named {};
  struct stat running {};
  return ::stat(path, &named) == 0 && ::stat("/proc/self/exe", &running) == 0 &&
         named.st_dev == running.st_dev && named.st_ino == running.st_ino;
}

// Drops the host's mark from the path of the running file; a file whose
// name really ends so is still the running file under that name.
void dropDeletedMark(char* path, std::size_t length) {
  constexpr std::size_t kMarkLength = sizeof kDeletedMark - 1;
  if (length <= kMarkLength) return;
  char* mark = path + length - kMarkLength;
  if (std::memcmp(mark, kDeletedMark, kMarkLength) != 0) return;
  if (isRunningFile(path)) return;
  *mark = '\0';
}

}  // namespace

int ioCodeForError(int error, const char* path) {
  if (error == 0) return 0;
  if (error == ENOENT && path != nullptr && !directoryPartExists(path)) return kPathNotFound;
  const int code = tableCodeFor(error);
  return code != 0 ? code : kOtherErrorBase + error;
}

OpenResult openExisting(const char* path) {
  int handle;
  do {
    handle = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return {-1, ioCodeForError(errno, path)};
  struct stat info {};
  if (::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(handle);
    return {-1, kAccessDenied};
  }
  return aboveStandardHandles(handle);
}

OpenResult createOrTruncate(const char* path) {
  int handle;
  do {
    handle = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return {-1, codeForPathInMissingDirectory(errno)};
  return aboveStandardHandles(handle);
}

TransferResult readSome(int handle, unsigned char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno == EINTR) continue;
    if (errno == EPIPE) return {0, 0};
    return {0, ioCodeForError(errno)};
  }
}

TransferResult writeAll(int handle, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(handle, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return {done, ioCodeForError(errno)};
    }
    done += static_cast<std::size_t>(put);
  }
  return {done, 0};
}

int isCharacterDevice(int handle) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) return -1;
  return S_ISCHR(info.st_mode) ? 1 : 0;
}

int closeHandle(int handle) {
  // The handle is gone after close() whatever it reports, so no retry.
  if (::close(handle) == 0) return 0;
  return errno == EINTR ? 0 : ioCodeForError(errno);
}

int changeDirectory(const char* path) {
  if (::chdir(path) == 0) return 0;
  // The path names the directory itself: when it is missing, so is a
  // directory, whether or not its parent exists.
  return codeForPathInMissingDirectory(errno);
}

void writeReportText(int handle, const char* text, std::size_t size) {
  (void)writeAll(handle, reinterpret_cast<const unsigned char*>(text), size);
}

const char* executableName() {
  static char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return program_invocation_short_name;
  path[length] = '\0';
  dropDeletedMark(path, static_cast<std::size_t>(length));
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

void ignoreWriteSignals() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace text::host
