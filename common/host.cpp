#include "host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace text::host {

namespace {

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

}  // namespace

int ioCodeForError(int error, const char* path) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return (path == nullptr || directoryPartExists(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kAccessDenied;
    case ETXTBSY:
    case EBUSY:
      return kFileInUse;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kOtherErrorBase + error;
  }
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
  return {handle, 0};
}

OpenResult createOrTruncate(const char* path) {
  int handle;
  do {
    handle = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return {-1, ioCodeForError(errno, path)};
  return {handle, 0};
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
  return ioCodeForError(errno, path);
}

void writeReportText(int handle, const char* text, std::size_t size) {
  (void)writeAll(handle, reinterpret_cast<const unsigned char*>(text), size);
}

const char* executableName() {
  static char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return program_invocation_short_name;
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

void ignoreBrokenPipes() {
  (void)std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace text::host
