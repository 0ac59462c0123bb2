// The host layer on Linux: POSIX calls, and Linux's own where they serve
// (/proc for the running file, unnamed files, flock on a directory).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "host.h"
#include "private_name.h"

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

// Opens `path` for reading under the shared directory rule (host.h). The
// final name is not followed (a symbolic link there is refused, not
// resolved) and the open does not wait on a named pipe. A socket cannot be
// opened at all (ENXIO): it is not a plain file either.
OpenResult openPlainFile(const char* path) {
  const int handle = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) {
    const int error = errno;
    const bool notPlain = error == ELOOP || error == ENXIO;
    return {kNoHandle, notPlain ? kAccessDenied : ioCodeForError(error, path)};
  }
  struct stat info {};
  if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
    ::close(handle);
    return {kNoHandle, kAccessDenied};
  }
  // Reads and writes of a regular file never wait anyway; the flag only
  // served the open.
  (void)::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  OpenResult opened = aboveStandardHandles(handle);
  opened.size = info.st_size;
  return opened;
}

// An answer in a shared directory: written by its run alone until it has
// its name, then read by all and replaced by any member of the group that
// owns the directory, whatever the umask of the run that wrote it.
constexpr mode_t kPrivateFileMode = 0644;
constexpr mode_t kSharedFileMode = 0664;

std::uint64_t randomNumber() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
  // No entropy yet (early boot): the clock and the process still make the
  // name unique, and the exclusive create refuses a name already taken.
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
         static_cast<std::uint64_t>(::getpid()) << 40;
}

// The number of the first name that a run tries for its private file. The
// runs in a directory take turns, so one name serves them all, and the file
// that a killed run left is found under it with one look, whatever the
// directory holds or once held (reading a directory costs what it once
// held: a file system does not shrink it when it is emptied). A run falls
// back to random names only when something that it cannot remove holds
// this one (a directory a member made there).
constexpr std::uint64_t kFirstPrivateNumber = 0;

// `name` with the mark and the number for the `attempt`-th try: the first
// name, then fresh random numbers; false when it does not fit.
bool privateName(const char* name, int attempt, char (&out)[sizeof PrivateFile::name]) {
  return formatPrivateName(name, attempt == 0 ? kFirstPrivateNumber : randomNumber(), out);
}

// Gives an unnamed file the name `path` (which must not exist yet). The
// file's link in /proc is the way to it for its owner; root alone could use
// the handle itself.
int linkUnnamed(int handle, const char* path) {
  char self[64];
  (void)std::snprintf(self, sizeof self, "/proc/self/fd/%d", handle);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  const int error = errno;
  if (::linkat(handle, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  return error;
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

OpenResult openExisting(const char* path, FileRule rule, Handle /*writing*/) {
  if (rule == FileRule::sharedDirectory) return openPlainFile(path);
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

namespace {

// An unnamed file in the working directory, or -1 with errno set.
int openUnnamed() {
  return openRetrying(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateFileMode);
}

// The errors of a file system (or kernel) without unnamed files.
bool lacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A new file under a fresh random name for `name`, kept in `out`; -1 with
// errno set. The exclusive create never takes a name over from anyone.
int createUnderRandomName(const char* name, char (&out)[sizeof PrivateFile::name]) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!privateName(name, attempt, out)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int handle =
        openRetrying(out, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (handle >= 0 || errno != EEXIST) return handle;
  }
  return -1;
}

// A private file that failed on its way: closed, and its name, if any, gone.
PrivateFile discarded(PrivateFile file, int handle, int code) {
  if (handle >= 0) ::close(handle);
  if (file.name[0] != '\0') (void)::unlink(file.name);
  file.handle = kNoHandle;
  file.code = code;
  file.name[0] = '\0';
  return file;
}

}  // namespace

// Gives the new file `handle` the group of the working directory, which a
// directory without the set-group-ID bit does not pass on: the group that
// may replace the answer is the directory's, never the caller's own. A
// member may give a file to a group it belongs to; returns the host error
// or 0.
int takeDirectoryGroup(int handle) {
  struct stat directory {};
  struct stat own {};
  if (::stat(".", &directory) != 0 || ::fstat(handle, &own) != 0) return errno;
  if (own.st_gid == directory.st_gid) return 0;
  return ::fchown(handle, static_cast<uid_t>(-1), directory.st_gid) == 0 ? 0 : errno;
}

PrivateFile createPrivate(const char* name) {
  PrivateFile file;
  int handle = openUnnamed();
  if (handle < 0 && lacksUnnamedFiles(errno)) handle = createUnderRandomName(name, file.name);
  if (handle < 0) return discarded(file, -1, codeForPathInMissingDirectory(errno));
  // Whatever the file mode mask, the file is its owner's alone until it is
  // published.
  if (::fchmod(handle, kPrivateFileMode) != 0)
    return discarded(file, handle, ioCodeForError(errno));
  if (const int error = takeDirectoryGroup(handle); error != 0)
    return discarded(file, handle, ioCodeForError(error));
  const OpenResult moved = aboveStandardHandles(handle);
  if (moved.code != 0) return discarded(file, -1, moved.code);
  file.handle = moved.handle;
  return file;
}

namespace {

// Gives the open private file `name`; returns the host error or 0.
int replaceName(PrivateFile& file, const char* name) {
  const int handle = fd(file.handle);
  if (file.name[0] == '\0') {
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < kNameAttempts; ++attempt) {
      if (!privateName(name, attempt, file.name)) return ENAMETOOLONG;
      error = linkUnnamed(handle, file.name);
    }
    if (error != 0) {
      file.name[0] = '\0';
      return error;
    }
  }
  const int error = ::rename(file.name, name) == 0 ? 0 : errno;
  if (error != 0) (void)::unlink(file.name);
  file.name[0] = '\0';
  return error;
}

}  // namespace

int publish(PrivateFile& file, const char* name) {
  int code = ioCodeForError(replaceName(file, name));
  if (code == 0) {
    // Only the owner could change the file under its private name; the
    // name now holds this very file, or another process swapped it.
    // A failure to look is reported as what it is; a name that is gone or
    // holds another file was taken over.
    struct stat published {};
    struct stat own {};
    if (::lstat(name, &published) != 0 || ::fstat(fd(file.handle), &own) != 0) {
      code = errno == ENOENT ? kFileInUse : ioCodeForError(errno);
    } else if (published.st_dev != own.st_dev || published.st_ino != own.st_ino) {
      code = kFileInUse;
    } else if (::fchmod(fd(file.handle), kSharedFileMode) != 0) {
      code = ioCodeForError(errno);
    }
  }
  const int closed = closeHandle(file.handle);
  file.handle = kNoHandle;
  return code != 0 ? code : closed;
}

void removeStrayPrivateFiles(const char* name) {
  // A killed run's file is under the first name, unless something else held
  // that name: only then may there be private files under other names, and
  // only then is the directory read.
  char first[sizeof PrivateFile::name];
  if (!formatPrivateName(name, kFirstPrivateNumber, first)) return;
  if (::unlink(first) == 0 || errno == ENOENT) return;
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return;
  int removed = 0;
  for (int seen = 0; seen < kStraySweepEntries && removed < kStraySweepRemovals; ++seen) {
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) break;
    // A directory's name is refused by unlink itself.
    if (isPrivateName(entry->d_name, name) && ::unlink(entry->d_name) == 0) ++removed;
  }
  (void)::closedir(directory);
}

void removeName(const char* name) {
  (void)::unlink(name);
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

bool ctrlZLineEndsInput(Handle /*handle*/) {
  return false;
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

OpenResult openTurnLock() {
  // No member can remove or replace the directory they share, as they could
  // a lock file in it. Read access to it is enough for the lock.
  const int handle = openRetrying(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return {kNoHandle, ioCodeForError(errno)};
  return aboveStandardHandles(handle);
}

int tryLock(Handle handle) {
  for (;;) {
    if (::flock(fd(handle), LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kFileInUse : ioCodeForError(errno);
  }
}

namespace {

void onTimeUp(int /*signal*/) {}

// Makes `call`, a host call that waits, give up once `milliseconds` have
// passed: a timer's signal interrupts it then (the handler is installed
// without SA_RESTART). `call` returns 0 or the host error. The timer goes on
// firing every millisecond after its first time, so a signal that came just
// before the call began waiting is followed by another. Returns 0, code 32
// when the time ran out, or the I/O code of the call's failure. The previous
// handler and timer are put back.
template <class Call>
int waitWithin(int milliseconds, Call call) {
  struct sigaction timeUp {};
  struct sigaction previous {};
  timeUp.sa_handler = onTimeUp;
  (void)::sigemptyset(&timeUp.sa_mask);
  if (::sigaction(SIGALRM, &timeUp, &previous) != 0) return ioCodeForError(errno);
  itimerval timer{};
  timer.it_value = {milliseconds / 1000, (milliseconds % 1000) * 1000};
  timer.it_interval = {0, 1000};
  itimerval previousTimer{};
  const long long deadline = monotonicMilliseconds() + milliseconds;
  int code = 0;
  if (::setitimer(ITIMER_REAL, &timer, &previousTimer) != 0) {
    code = ioCodeForError(errno);
  } else {
    for (;;) {
      const int error = call();
      if (error == 0) break;
      if (error != EINTR) {
        code = ioCodeForError(error);
        break;
      }
      if (monotonicMilliseconds() >= deadline) {
        code = kFileInUse;
        break;
      }
    }
    (void)::setitimer(ITIMER_REAL, &previousTimer, nullptr);
  }
  (void)::sigaction(SIGALRM, &previous, nullptr);
  return code;
}

}  // namespace

int lockWithin(Handle handle, int milliseconds) {
  if (milliseconds <= 0) return tryLock(handle);
  // A blocked flock(2) waits in the kernel's line for the file and is woken
  // when the holder lets go, where a run that tried again now and then
  // could miss every gap between others' turns.
  return waitWithin(milliseconds,
                    [handle] { return ::flock(fd(handle), LOCK_EX) == 0 ? 0 : errno; });
}

namespace {

// Whether `line`, one line of a handle's entry in /proc/self/fdinfo, is a
// lock of flock(2) held for one process alone: "lock:", a number, "FLOCK",
// how it is enforced, then "WRITE" ("READ" for a shared one).
bool isExclusiveFlockLine(const char* line) {
  constexpr char kLockField[] = "lock:";
  if (std::strncmp(line, kLockField, sizeof kLockField - 1) != 0) return false;
  char copy[128];
  (void)std::snprintf(copy, sizeof copy, "%s", line + sizeof kLockField - 1);
  char* rest = nullptr;
  const char* words[4] = {};
  int count = 0;
  for (char* word = ::strtok_r(copy, " \t", &rest); word != nullptr && count < 4;
       word = ::strtok_r(nullptr, " \t", &rest)) {
    words[count++] = word;
  }
  return count == 4 && std::strcmp(words[1], "FLOCK") == 0 && std::strcmp(words[3], "WRITE") == 0;
}

// Whether the open file behind `handle` holds a lock of flock(2) for one
// process alone, as the host lists the locks of each open file, in `held`;
// returns 0 or the host error of a failure to read the list.
int readExclusiveFlock(int handle, bool& held) {
  held = false;
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", handle);
  const int info = openRetrying(path, O_RDONLY | O_CLOEXEC);
  if (info < 0) return errno;
  char line[128];
  std::size_t length = 0;
  unsigned char chunk[512];
  int error = 0;
  while (!held) {
    const ssize_t got = ::read(info, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got && !held; ++i) {
      if (chunk[i] != '\n') {
        // A longer line is none of the lock lines; its start is enough.
        if (length < sizeof line - 1) line[length++] = static_cast<char>(chunk[i]);
        continue;
      }
      line[length] = '\0';
      held = isExclusiveFlockLine(line);
      length = 0;
    }
  }
  ::close(info);
  return held ? 0 : error;
}

}  // namespace

LockHolder inheritedLockHolder(Handle lock) {
  struct stat locked {};
  if (::fstat(fd(lock), &locked) != 0) return {kNoHandle, ioCodeForError(errno)};
  DIR* handles = ::opendir("/proc/self/fd");
  // Without /proc the host cannot tell; any other failure (no descriptor
  // left to look with) is reported, never taken for "no caller's turn".
  if (handles == nullptr) return {kNoHandle, errno == ENOENT ? 0 : ioCodeForError(errno)};
  LockHolder found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(handles);
    if (entry == nullptr) {
      found.code = ioCodeForError(errno);
      break;
    }
    char* end = nullptr;
    const long number = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || number == lock || number == ::dirfd(handles))
      continue;
    // Every handle on the file is looked at: the caller may hold others on
    // it (opened before its lock, or for a path alone) that hold nothing.
    struct stat info {};
    if (::fstat(static_cast<int>(number), &info) != 0 || info.st_dev != locked.st_dev ||
        info.st_ino != locked.st_ino)
      continue;
    bool held = false;
    if (const int error = readExclusiveFlock(static_cast<int>(number), held); error != 0) {
      found.code = ioCodeForError(error);
      break;
    }
    if (held) {
      found.handle = number;
      break;
    }
  }
  (void)::closedir(handles);
  return found;
}

namespace {

// A run's mark: a shared lock of its open file on the file's first byte,
// which a directory opened for reading can take, and which neither takes
// nor waits for the lock of flock(2).
struct flock markRange(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  return range;
}

}  // namespace

int markRun(Handle lock) {
  struct flock range = markRange(F_RDLCK);
  for (;;) {
    if (::fcntl(fd(lock), F_OFD_SETLK, &range) == 0) return 0;
    if (errno == EINTR) continue;
    // Only a lock for one process alone refuses a shared one.
    return errno == EAGAIN || errno == EACCES ? kFileInUse : ioCodeForError(errno);
  }
}

int otherRunMarked(Handle lock) {
  // A lock for one process alone would have to wait for any mark but this
  // handle's own.
  struct flock range = markRange(F_WRLCK);
  if (::fcntl(fd(lock), F_OFD_GETLK, &range) != 0) return ioCodeForError(errno);
  return range.l_type == F_UNLCK ? 0 : kFileInUse;
}

void sleepMilliseconds(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

long long monotonicMilliseconds() {
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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
