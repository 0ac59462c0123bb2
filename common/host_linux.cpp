// The host layer on POSIX systems (Linux).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "host.h"

namespace text::host {

namespace {

constexpr int kFirstNamedHandle = 3;

// The host errors behind each I/O code that the reports name. ENOENT is
// refined by ioCodeForError: a missing directory is code 3.
struct ErrorRow {
  int code;
  std::initializer_list<int> errors;
};
const ErrorRow kErrorTable[] = {
    {kFileNotFound, {ENOENT}},
    {kPathNotFound, {ENOTDIR, ENAMETOOLONG, ELOOP}},
    {kTooManyOpenFiles, {EMFILE, ENFILE}},
    {kAccessDenied, {EACCES, EPERM, EISDIR, EROFS}},
    {kFileInUse, {ETXTBSY, EBUSY}},
    // A file size limit is a full disk too.
    {kDiskFull, {ENOSPC, EDQUOT, EFBIG}},
};

int fd(Handle handle) {
  return static_cast<int>(handle);
}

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
  if (moved < 0) return {kNoHandle, ioCodeForError(error)};
  return {moved, 0};
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int handle;
  do {
    handle = ::open(path, flags, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// A file under the shared directory rule: a regular file with one name.
// A second name could be a link to a file elsewhere that the directory's
// writers planted; anything else (a pipe, a device) could make the run wait
// or read without end. A file that has lost its name since it was opened
// (another run replaced it) had one name.
bool isPlainFile(int handle) {
  struct stat info {};
  return ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink <= 1;
}

// Opens `path` under the shared directory rule. The final name is not
// followed (a symbolic link there is refused, not resolved) and the open
// does not wait on a named pipe; what is not a plain file is access denied.
OpenResult openPlainFile(const char* path, int flags, mode_t mode = 0) {
  const int handle =
      openRetrying(path, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (handle < 0) {
    const int error = errno;
    return {kNoHandle, error == ELOOP ? kAccessDenied : ioCodeForError(error, path)};
  }
  if (!isPlainFile(handle)) {
    ::close(handle);
    return {kNoHandle, kAccessDenied};
  }
  // Reads and writes of a regular file never wait anyway; the flag only
  // served the open.
  (void)::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return aboveStandardHandles(handle);
}

// Files in a shared directory: read by all, replaced by any member of the
// group that owns the directory.
constexpr mode_t kSharedFileMode = 0664;
constexpr mode_t kLockFileMode = 0660;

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

void sleepMilliseconds(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

long millisecondsSince(const timespec& start) {
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

}  // namespace

Handle standardHandle(StandardHandle which) {
  switch (which) {
    case StandardHandle::input:
      return STDIN_FILENO;
    case StandardHandle::output:
      return STDOUT_FILENO;
    case StandardHandle::error:
      break;
  }
  return STDERR_FILENO;
}

int ioCodeForError(int hostError, const char* path) {
  if (hostError == 0) return 0;
  if (hostError == ENOENT && path != nullptr && !directoryPartExists(path)) return kPathNotFound;
  for (const ErrorRow& row : kErrorTable) {
    for (const int error : row.errors) {
      if (error == hostError) return row.code;
    }
  }
  return kOtherErrorBase + hostError;
}

OpenResult openExisting(const char* path, FileRule rule) {
  if (rule == FileRule::sharedDirectory) return openPlainFile(path, O_RDONLY);
  const int handle = openRetrying(path, O_RDONLY | O_CLOEXEC);
  if (handle < 0) return {kNoHandle, ioCodeForError(errno, path)};
  struct stat info {};
  if (::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(handle);
    return {kNoHandle, kAccessDenied};
  }
  return aboveStandardHandles(handle);
}

OpenResult openForWriting(const char* path) {
  const int handle = openRetrying(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (handle < 0) return {kNoHandle, codeForPathInMissingDirectory(errno)};
  return aboveStandardHandles(handle);
}

int emptyFile(Handle handle) {
  // Only a regular file has contents to cut; a device or a pipe is left as
  // it is, as an open that empties would leave it.
  struct stat info {};
  if (::fstat(fd(handle), &info) == 0 && !S_ISREG(info.st_mode)) return 0;
  int result;
  do {
    result = ::ftruncate(fd(handle), 0);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : ioCodeForError(errno);
}

OpenResult createFresh(const char* path) {
  // Removing a name never follows it; the exclusive create then fails on
  // anything planted in between instead of opening it.
  if (::unlink(path) != 0 && errno != ENOENT) return {kNoHandle, ioCodeForError(errno)};
  const int handle =
      openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSharedFileMode);
  if (handle < 0) return {kNoHandle, codeForPathInMissingDirectory(errno)};
  // The file mode mask of the process must not keep the group from
  // replacing the file next time.
  if (::fchmod(handle, kSharedFileMode) != 0) {
    const int error = errno;
    ::close(handle);
    (void)::unlink(path);
    return {kNoHandle, ioCodeForError(error)};
  }
  return aboveStandardHandles(handle);
}

int moveOver(const char* from, const char* to) {
  return std::rename(from, to) == 0 ? 0 : ioCodeForError(errno);
}

bool sameFile(Handle first, Handle second) {
  struct stat one {};
  struct stat other {};
  return ::fstat(fd(first), &one) == 0 && ::fstat(fd(second), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

TransferResult readSome(Handle handle, unsigned char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd(handle), buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno == EINTR) continue;
    if (errno == EPIPE) return {0, 0};
    return {0, ioCodeForError(errno)};
  }
}

TransferResult writeAll(Handle handle, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd(handle), data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return {done, ioCodeForError(errno)};
    }
    done += static_cast<std::size_t>(put);
  }
  return {done, 0};
}

DeviceKind deviceKind(Handle handle) {
  struct stat info {};
  if (::fstat(fd(handle), &info) != 0) return DeviceKind::unknown;
  return S_ISCHR(info.st_mode) ? DeviceKind::character : DeviceKind::other;
}

int closeHandle(Handle handle) {
  // The handle is gone after close() whatever it reports, so no retry.
  if (::close(fd(handle)) == 0) return 0;
  return errno == EINTR ? 0 : ioCodeForError(errno);
}

int changeDirectory(const char* path) {
  if (::chdir(path) == 0) return 0;
  // The path names the directory itself: when it is missing, so is a
  // directory, whether or not its parent exists.
  return codeForPathInMissingDirectory(errno);
}

OpenResult lockFile(const char* path, int milliseconds) {
  // Read access is enough for the lock, and the file is never written.
  const OpenResult opened = openPlainFile(path, O_RDONLY | O_CREAT, kLockFileMode);
  if (opened.code != 0) return opened;
  const int handle = fd(opened.handle);
  // Whoever created the file lets the group use it, whatever their mask.
  struct stat info {};
  if (::fstat(handle, &info) == 0 && info.st_uid == ::geteuid())
    (void)::fchmod(handle, kLockFileMode);
  timespec start{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &start);
  while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || millisecondsSince(start) >= milliseconds) {
      ::close(handle);
      return {kNoHandle, error == EWOULDBLOCK ? kFileInUse : ioCodeForError(error)};
    }
    constexpr long kPollMilliseconds = 5;
    sleepMilliseconds(kPollMilliseconds);
  }
  return opened;
}

int writeUnbuffered(StandardHandle which, const char* text, std::size_t size) {
  return writeAll(standardHandle(which), reinterpret_cast<const unsigned char*>(text), size).code;
}

void adviseLargePage([[maybe_unused]] void* start, [[maybe_unused]] std::size_t size) {
#if defined(MADV_HUGEPAGE)
  (void)::madvise(start, size, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  (void)::madvise(start, size, MADV_POPULATE_WRITE);
#endif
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

// The start of the executable image, provided by the linker.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier)

std::uintptr_t imageStart() {
  return reinterpret_cast<std::uintptr_t>(&__executable_start);
}

void ignoreWriteSignals() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace text::host
