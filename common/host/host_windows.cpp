// The host layer on Windows.
//
// System error codes are the I/O codes themselves: 2, 3, 4, 5 and 32 are
// named in the reports, and any other is "I/O error N" with Windows' own
// number. Named files never take the place of a standard handle here: the
// standard handles are the process's own values, not slots that the next
// open fills.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "host.h"
#include "private_name.h"

namespace text::host {

namespace {

// A HANDLE crosses the host interface as an integer of its width.
HANDLE native(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
}

Handle portable(HANDLE handle) {
  return reinterpret_cast<Handle>(handle);
}

// A path for the wide-character calls. The names come as UTF-8 (the file
// names and the working directory that the build fixes); bytes that are not
// UTF-8 are taken in the ANSI code page.
class WidePath {
 public:
  explicit WidePath(const char* path) {
    valid_ = convert(CP_UTF8, MB_ERR_INVALID_CHARS, path) || convert(CP_ACP, 0, path);
  }
  bool valid() const { return valid_; }
  const wchar_t* get() const { return text_; }

 private:
  bool convert(UINT codePage, DWORD flags, const char* path) {
    return MultiByteToWideChar(codePage, flags, path, -1, text_, kCapacity) > 0;
  }

  static constexpr int kCapacity = static_cast<int>(kPathCapacity);
  wchar_t text_[kCapacity];
  bool valid_ = false;
};

// A name that cannot even be converted is too long for the host.
constexpr DWORD kNameTooLong = ERROR_FILENAME_EXCED_RANGE;

int lastErrorCode() {
  return ioCodeForError(static_cast<int>(GetLastError()));
}

// The code for a path that names a file being created or a directory being
// entered: such a thing cannot itself be missing, so a missing path is a
// missing directory.
int codeForPathInMissingDirectory(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND ? kPathNotFound : ioCodeForError(static_cast<int>(error));
}

OpenResult failed(int code) {
  return {kNoHandle, code};
}

// Reads and writes share the file for reading with other processes: a file
// that another process holds for writing cannot be opened (32, file in use),
// nor can one that this process holds for writing under another name.
HANDLE openFile(const WidePath& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return CreateFileW(path.get(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags,
                     nullptr);
}

// A file under the shared directory rule (host.h): a disk file with one
// name that is no reparse point (a symbolic link or junction, opened itself
// rather than followed). Its size goes to `size`.
bool isPlainFile(HANDLE handle, long long& size) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  if (GetFileInformationByHandle(handle, &information) == 0) return false;
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  size = static_cast<long long>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  // No name at all is no second name: the file's one name has been replaced
  // since it was opened (another run's input put in place).
  return (information.dwFileAttributes & kNotPlain) == 0 && information.nNumberOfLinks <= 1;
}

// Opens `path` under the shared directory rule; what is not a plain file is
// access denied.
OpenResult openPlainFile(const char* path, DWORD access, DWORD share, DWORD disposition) {
  const WidePath wide(path);
  if (!wide.valid()) return failed(ioCodeForError(kNameTooLong));
  const HANDLE handle = openFile(wide, access, share, disposition, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return failed(disposition == OPEN_EXISTING ? ioCodeForError(static_cast<int>(error), path)
                                               : codeForPathInMissingDirectory(error));
  }
  long long size = -1;
  if (!isPlainFile(handle, size)) {
    CloseHandle(handle);
    return failed(kAccessDenied);
  }
  return {portable(handle), 0, size};
}

// Whether `path` names `writing`, the file that this process holds open for
// writing in its own directory. Its share mode keeps any other open for
// reading out, this process's own included.
bool isHeldForWriting(const WidePath& path, Handle writing) {
  if (writing == kNoHandle) return false;
  // Opening for the attributes alone is never a sharing violation.
  const HANDLE probe = CreateFileW(path.get(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  const bool same = sameFile(portable(probe), writing);
  CloseHandle(probe);
  return same;
}

// The lock file of a shared directory.
constexpr char kLockName[] = ".lock";

// Unique to the run: no other run of the directory holds its turn while this
// one writes, and the exclusive create refuses a name already taken.
unsigned long long randomNumber() {
  LARGE_INTEGER counter{};
  (void)QueryPerformanceCounter(&counter);
  unsigned long long value = static_cast<unsigned long long>(counter.QuadPart) ^
                             static_cast<unsigned long long>(GetCurrentProcessId()) << 40;
  // One round of a 64-bit mix, so that consecutive counters differ in every digit.
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  return value;
}

bool privateName(const char* name, char (&out)[sizeof PrivateFile::name]) {
  return formatPrivateName(name, randomNumber(), out);
}

// Sets or clears the file's mark for deletion when its last handle closes
// (the handle has delete access); returns 0 or the I/O code.
int markForDeletion(HANDLE handle, BOOL deleteFile) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleteFile;
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) !=
      0)
    return 0;
  return lastErrorCode();
}

// Gives the file open as `handle` (with delete access) the name `name`,
// replacing whatever had it; returns 0 or the I/O code.
int renameOpenFile(HANDLE handle, const char* name) {
  const WidePath target(name);
  if (!target.valid()) return ioCodeForError(kNameTooLong);
  const std::size_t characters = wcslen(target.get());
  // The structure ends in the name, which runs past its declared end.
  alignas(FILE_RENAME_INFO) unsigned char
      room[sizeof(FILE_RENAME_INFO) + kPathCapacity * sizeof(wchar_t)];
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(room);
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(characters * sizeof(wchar_t));
  std::memcpy(rename->FileName, target.get(), (characters + 1) * sizeof(wchar_t));
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename, sizeof room) != 0) return 0;
  return lastErrorCode();
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

// Report text is in the ANSI code page (the module name is converted to it);
// a console shows its own code page, the OEM one unless changed. Returns the
// converted length, or 0 when the text is to go out as it is.
std::size_t toConsoleCodePage(const char* text, std::size_t size, char* out, std::size_t capacity) {
  constexpr std::size_t kWideCapacity = 1024;
  if (size == 0 || size > kWideCapacity) return 0;
  wchar_t wide[kWideCapacity];
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), wide,
                                             static_cast<int>(kWideCapacity));
  if (wideLength <= 0) return 0;
  const int length = WideCharToMultiByte(GetConsoleOutputCP(), 0, wide, wideLength, out,
                                         static_cast<int>(capacity), nullptr, nullptr);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

Handle standardHandle(StandardHandle which) {
  switch (which) {
    case StandardHandle::input:
      return portable(GetStdHandle(STD_INPUT_HANDLE));
    case StandardHandle::output:
      return portable(GetStdHandle(STD_OUTPUT_HANDLE));
    case StandardHandle::error:
      break;
  }
  return portable(GetStdHandle(STD_ERROR_HANDLE));
}

int ioCodeForError(int hostError, const char* /*path*/) {
  // Windows tells a missing directory (3) from a missing file (2) itself.
  switch (hostError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
    default:
      return hostError;
  }
}

OpenResult openExisting(const char* path, FileRule rule, Handle writing) {
  if (rule == FileRule::sharedDirectory) {
    return openPlainFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  }
  const WidePath wide(path);
  if (!wide.valid()) return failed(ioCodeForError(kNameTooLong));
  // Without backup semantics a directory cannot be opened: access denied.
  HANDLE handle = openFile(wide, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (handle != INVALID_HANDLE_VALUE) return {portable(handle), 0};
  // Taken at once: the probe below makes calls of its own, which set the
  // last error too.
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION && isHeldForWriting(wide, writing)) {
    handle = openFile(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    if (handle != INVALID_HANDLE_VALUE) return {portable(handle), 0};
    return failed(lastErrorCode());
  }
  return failed(ioCodeForError(static_cast<int>(error)));
}

OpenResult openForWriting(const char* path) {
  const WidePath wide(path);
  if (!wide.valid()) return failed(ioCodeForError(kNameTooLong));
  const HANDLE handle = openFile(wide, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, 0);
  if (handle == INVALID_HANDLE_VALUE) return failed(codeForPathInMissingDirectory(GetLastError()));
  return {portable(handle), 0};
}

int emptyFile(Handle handle) {
  LARGE_INTEGER start{};
  if (SetFilePointerEx(native(handle), start, nullptr, FILE_BEGIN) == 0 ||
      SetEndOfFile(native(handle)) == 0) {
    return lastErrorCode();
  }
  return 0;
}

PrivateFile createPrivate(const char* name) {
  // Windows has no unnamed files. A name with a random part, created new,
  // opened with no sharing but reading: while the run holds it nobody else
  // can write, delete or rename it. It takes the directory's inheritable
  // permissions, which say who may replace it once published.
  PrivateFile file;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!privateName(name, file.name)) {
      file.code = ioCodeForError(kNameTooLong);
      break;
    }
    const WidePath wide(file.name);
    if (!wide.valid()) {
      file.code = ioCodeForError(kNameTooLong);
      break;
    }
    const HANDLE handle = openFile(wide, GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW,
                                   FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle != INVALID_HANDLE_VALUE) {
      // Deleted by the system when the handle closes, unless published
      // first: a run that is killed leaves nothing behind.
      (void)markForDeletion(handle, TRUE);
      file.handle = portable(handle);
      file.code = 0;
      return file;
    }
    const DWORD error = GetLastError();
    file.code = codeForPathInMissingDirectory(error);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  file.name[0] = '\0';
  return file;
}

int publish(PrivateFile& file, const char* name) {
  // Renamed through the open handle, so the file that takes the name is
  // this one, never one swapped in under its private name. When it cannot
  // be, the file stays marked and goes with the handle.
  const HANDLE handle = native(file.handle);
  int code = markForDeletion(handle, FALSE);
  if (code == 0) code = renameOpenFile(handle, name);
  if (code != 0) (void)markForDeletion(handle, TRUE);
  const int closed = closeHandle(file.handle);
  file.handle = kNoHandle;
  file.name[0] = '\0';
  return code != 0 ? code : closed;
}

// A private file is deleted by the system when its handle closes, but not
// one whose run was killed between clearing its mark and its rename (nor,
// under wine, one whose run was killed at all): those are swept as on Linux.
// A link there is deleted itself, never what it points to.
void removeStrayPrivateFiles(const char* name) {
  char pattern[kPathCapacity];
  if (std::snprintf(pattern, sizeof pattern, "%s%s*", name, kPrivateMark) >=
      static_cast<int>(sizeof pattern))
    return;
  const WidePath widePattern(pattern);
  if (!widePattern.valid()) return;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(widePattern.get(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  int seen = 0;
  int removed = 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    char entry[kPathCapacity];
    if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, entry, sizeof entry, nullptr,
                            nullptr) <= 0)
      continue;
    if (isPrivateName(entry, name) && DeleteFileW(found.cFileName) != 0) ++removed;
  } while (++seen < kStraySweepEntries && removed < kStraySweepRemovals &&
           FindNextFileW(search, &found) != 0);
  (void)FindClose(search);
}

void removeName(const char* name) {
  const WidePath wide(name);
  if (wide.valid()) (void)DeleteFileW(wide.get());
}

bool sameFile(Handle first, Handle second) {
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  return GetFileInformationByHandle(native(first), &one) != 0 &&
         GetFileInformationByHandle(native(second), &other) != 0 &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

TransferResult readSome(Handle handle, unsigned char* buffer, std::size_t size) {
  const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(native(handle), buffer, wanted, &got, nullptr) != 0) return {got, 0};
  const DWORD error = GetLastError();
  // The writing end of a pipe has gone: the end of the input.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
  return {0, ioCodeForError(static_cast<int>(error))};
}

TransferResult writeAll(Handle handle, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD wanted = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
    DWORD put = 0;
    if (WriteFile(native(handle), data + done, wanted, &put, nullptr) == 0)
      return {done, lastErrorCode()};
    // A write that takes nothing would take nothing again: the device is full.
    if (put == 0) return {done, kDiskFull};
    done += put;
  }
  return {done, 0};
}

DeviceKind deviceKind(Handle handle) {
  // A standard handle that the process was started without.
  if (native(handle) == nullptr || native(handle) == INVALID_HANDLE_VALUE)
    return DeviceKind::unknown;
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(native(handle));
  if (type == FILE_TYPE_CHAR) return DeviceKind::character;
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return DeviceKind::unknown;
  return DeviceKind::other;
}

bool ctrlZLineEndsInput(Handle handle) {
  return isConsole(native(handle));
}

int closeHandle(Handle handle) {
  return CloseHandle(native(handle)) != 0 ? 0 : lastErrorCode();
}

int changeDirectory(const char* path) {
  const WidePath wide(path);
  if (!wide.valid()) return ioCodeForError(kNameTooLong);
  if (SetCurrentDirectoryW(wide.get()) != 0) return 0;
  return codeForPathInMissingDirectory(GetLastError());
}

OpenResult openTurnLock() {
  // Every run opens the lock file at once; the lock on its first byte is
  // what one run holds. Read access is enough, and the file is never
  // written. Not shared for deletion: while any run has it open, nobody can
  // delete or rename it and so give a second run a lock of its own.
  return openPlainFile(kLockName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
}

int tryLock(Handle handle) {
  OVERLAPPED firstByte{};
  if (LockFileEx(native(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &firstByte) != 0) {
    return 0;
  }
  const DWORD error = GetLastError();
  const bool held = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
  return held ? kFileInUse : ioCodeForError(static_cast<int>(error));
}

// LockFileEx on a handle opened for synchronous I/O waits without a time
// limit; one that fails at once is tried again until the time is up.
int lockWithin(Handle handle, int milliseconds) {
  const ULONGLONG deadline =
      GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    const int code = tryLock(handle);
    if (code != kFileInUse || GetTickCount64() >= deadline) return code;
    Sleep(5);
  }
}

// A lock belongs to the handle and the process that took it: a child cannot
// go inside its caller's lock through an inherited handle.
LockHolder inheritedLockHolder(Handle /*lock*/) {
  return {};
}

// Every run holds the lock itself, which excludes every other run: there
// are no runs inside a caller's turn to tell apart.
int markRun(Handle /*lock*/) {
  return 0;
}

int otherRunMarked(Handle /*lock*/) {
  return 0;
}

void sleepMilliseconds(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

long long monotonicMilliseconds() {
  return static_cast<long long>(GetTickCount64());
}

int writeUnbuffered(StandardHandle which, const char* text, std::size_t size) {
  const Handle handle = standardHandle(which);
  if (isConsole(native(handle))) {
    char converted[2048];
    const std::size_t length = toConsoleCodePage(text, size, converted, sizeof converted);
    if (length > 0)
      return writeAll(handle, reinterpret_cast<const unsigned char*>(converted), length).code;
  }
  return writeAll(handle, reinterpret_cast<const unsigned char*>(text), size).code;
}

// Windows offers large pages only to accounts with a privilege for them, and
// only from allocations made for them: static storage is mapped page by page.
void adviseLargePage(void* /*start*/, std::size_t /*size*/) {}

const char* executableName() {
  // The file name in the ANSI code page, as the library writes any text
  // that it has as wide characters.
  static char name[MAX_PATH * 4];
  wchar_t path[4096];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return "";
  const wchar_t* start = path;
  for (const wchar_t* at = path; *at != L'\0'; ++at) {
    if (*at == L'\\' || *at == L'/') start = at + 1;
  }
  if (WideCharToMultiByte(CP_ACP, 0, start, -1, name, sizeof name, nullptr, nullptr) <= 0)
    return "";
  return name;
}

// The image of the running executable starts here; the linker provides it.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

std::uintptr_t imageStart() {
  return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

void ignoreWriteSignals() {
  // Nothing to do: a write to a closed pipe or a full disk is a failed
  // WriteFile, never a signal.
}

}  // namespace text::host
