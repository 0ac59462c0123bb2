// Host access: files, standard handles, the console test, the working
// directory and the primitives of a shared directory (a lock, a private
// answer file, a sleep and a clock), and the mapping of the host's own errors
// onto the I/O codes that the reports know.
//
// One interface, one implementation per host family, chosen by the build:
// host_linux.cpp (Linux: it relies on /proc and the linker's symbols) and
// host_windows.cpp (Windows). Everything above this layer speaks I/O codes
// only; policy, such as how long to wait for a lock, lives above it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io_codes.h"

namespace text::host {

// A host handle: a file descriptor, or a Windows HANDLE's value.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class StandardHandle { input, output, error };
Handle standardHandle(StandardHandle which);

// Maps a host error (errno, or a Windows system error code) to an I/O code.
// `path` is the name that was being opened, if any; it tells a missing file
// from a missing directory. The codes that the reports name keep their
// numbers on every host; on POSIX hosts any other error is reported as
// kOtherErrorBase plus its number, so each keeps a stable, distinct code,
// and on Windows as the system's own code.
int ioCodeForError(int hostError, const char* path = nullptr);
inline constexpr int kOtherErrorBase = 1000;

// The longest path the library names a file by, its terminating zero
// included: the name a stream is bound to, and a path as the host's calls
// take it.
inline constexpr std::size_t kPathCapacity = 1024;

// How the names of a run's files are trusted.
enum class FileRule {
  // The user's own directory: names resolve as the host resolves them, so a
  // link to a file elsewhere, or a named pipe, is the user's own choice.
  ownDirectory,
  // A directory that other users may write: a planted name must not make the
  // run read, create or change a file elsewhere, or wait. A final symbolic
  // link (a reparse point on Windows) is not followed, nothing waits on a
  // named pipe, and only a disk file with a single name is read; anything
  // else is access denied. A second name could be a link to a file elsewhere
  // that the directory's writers planted; anything but a disk file (a pipe,
  // a socket, a device) could make the run wait, or read without end. A file
  // that has lost its name since it was opened (another run replaced it) had
  // one name. How much of the file is read is the caller's bound: the open
  // reports the size it saw.
  sharedDirectory,
};

struct OpenResult {
  Handle handle;  // kNoHandle on failure
  int code;       // 0 on success, otherwise the I/O code
  // The file's size when it was opened, where the open looked at it (under
  // the shared directory rule); otherwise -1.
  long long size = -1;
};

// Named files never take the place of a standard handle: with a standard
// handle closed, a file opened in its place would receive what is meant for
// that handle (a failure report in "output.txt").

// Opens an existing file for reading, shared for reading with other
// processes. A directory is refused (access denied). `writing` is the file
// this process holds open for writing, if any: an open of that same file is
// let through (on Windows its share mode would refuse it), so that the caller
// finds that the two are one file before anything is emptied.
OpenResult openExisting(const char* path, FileRule rule, Handle writing = kNoHandle);

// Opens a file for writing, creating it when it is missing, shared for
// reading; an existing file keeps its contents until emptyFile(). A missing
// directory on the way, the working directory removed included, is code 3:
// the file being created cannot itself be missing.
OpenResult openForWriting(const char* path);
// Cuts an open file to length 0; returns 0 or the I/O code.
int emptyFile(Handle handle);

// A new file in the working directory that no other process can name,
// open or change until publish() gives it its name: an unnamed file where
// the file system has them, otherwise one under a name with a random part
// (`name`, ".~" and 16 hexadecimal digits), created exclusively and
// writable by its owner alone.
struct PrivateFile {
  Handle handle = kNoHandle;
  int code = 0;        // 0 on success, otherwise the I/O code
  char name[64] = {};  // the random name, or empty while the file has none
};
PrivateFile createPrivate(const char* name);

// Gives the private file the name `name` in one step, replacing whatever had
// that name (a link is replaced, not followed), makes it replaceable by the
// directory's group and closes it. It belongs to the directory's group from
// its creation, whatever the caller's own group and whether or not the
// directory passes its group on (createPrivate fails where it cannot).
// Returns 0 or the I/O code; the handle is closed either way.
int publish(PrivateFile& file, const char* name);

// Removes the private files for `name` that runs killed before publishing
// left behind: every name of that form but a directory's (a planted link,
// pipe or socket too; removing a name opens nothing). Only while no run can
// be between createPrivate and publish. Where the runs name their private
// files with one first name (Linux), that name alone is looked at, unless
// something that cannot be removed holds it: only then are the names of
// the directory read. Reading them, one call looks at no more than
// kStraySweepEntries entries and removes no more than kStraySweepRemovals
// names, so that what members plant there costs each run a few
// milliseconds at most; later runs sweep what is left.
void removeStrayPrivateFiles(const char* name);
inline constexpr int kStraySweepEntries = 4096;
inline constexpr int kStraySweepRemovals = 64;

// Removes the name `name` (a link itself, never what it points to), if it
// is a file's; a failure is not reported. Removing a name needs no space.
void removeName(const char* name);

// Whether two open handles are the same file, however each was named.
bool sameFile(Handle first, Handle second);

struct TransferResult {
  std::size_t count;  // bytes transferred
  int code;           // 0 or the I/O code of the failure
};

// One read of at most `size` bytes; count 0 with code 0 is the end of input
// (a broken pipe included).
TransferResult readSome(Handle handle, unsigned char* buffer, std::size_t size);
// Writes all `size` bytes unless a failure stops it.
TransferResult writeAll(Handle handle, const unsigned char* data, std::size_t size);

enum class DeviceKind {
  character,  // a console, or a device such as the null device
  other,      // a disk file or a pipe
  unknown,    // the host cannot tell
};
DeviceKind deviceKind(Handle handle);

// Whether a line read from `handle` that starts with Ctrl-Z ends the input:
// on a Windows console, where that is how the end of input is typed. Never
// on Linux, where a terminal's own end-of-input key ends a read.
bool ctrlZLineEndsInput(Handle handle);

// Closes a handle; returns 0 or the I/O code.
int closeHandle(Handle handle);

// Makes `path` the working directory; returns 0 or the I/O code (3 when the
// directory does not exist).
int changeDirectory(const char* path);

// Opens what runs lock to take turns in the working directory: something
// that no process can remove or replace while a run holds it. On Linux the
// directory itself; on Windows the lock file ".lock" there, which nobody can
// delete or rename while it is open.
OpenResult openTurnLock();
// One attempt to lock it for this process alone, without waiting: 0, code
// 32 (file in use) when another process holds it, or the I/O code of a
// failure. The lock lasts until the handle is closed or the process ends.
int tryLock(Handle handle);
// One attempt to lock it for this process alone that waits in line for the
// process that holds it, for at most `milliseconds` (none when 0 or less):
// 0, code 32 when the time ran out, or the I/O code of a failure.
int lockWithin(Handle handle, int milliseconds);

// A handle that this process inherited open on the same file as `lock`
// through which that file's lock is held for one process alone (the turn of
// the caller that started the run), or kNoHandle: also when the lock held
// there is a shared one, or when the host cannot tell. A failure to look
// (no descriptor left to look with) is its I/O code: it tells nothing of
// the lock. It only looks: a run never locks, unlocks or closes a handle
// that it did not open. Windows ties a lock to the process that took it, so
// there it is always kNoHandle.
struct LockHolder {
  Handle handle = kNoHandle;
  int code = 0;  // 0, or the I/O code of a failure to look
};
LockHolder inheritedLockHolder(Handle lock);

// Marks `lock` as the handle of a run at work on its file: a mark that any
// number of handles can hold at once, and which lasts until the handle is
// closed. Returns 0 or the I/O code. The runs that go inside one caller's
// turn do not exclude each other by the lock; their marks tell them apart.
int markRun(Handle lock);
// Whether a handle other than `lock` holds a mark on its file: 0 when none
// does, code 32 when one does, or the I/O code of a failed query. Where the
// host has no marks (Windows), 0.
int otherRunMarked(Handle lock);
void sleepMilliseconds(int milliseconds);
// A clock that only goes forward, in milliseconds from an arbitrary start.
long long monotonicMilliseconds();

// Writes text straight to a standard handle, past any stream: a failure
// report, or the text of --help. Text bound for a console is converted to
// its code page (ASCII stays as it is). Returns 0 or the I/O code.
int writeUnbuffered(StandardHandle which, const char* text, std::size_t size);

// Asks for one large page of `size` bytes at `start` (aligned to it), mapped
// for writing at once. Only a hint: where large pages are not offered the
// memory is mapped page by page as usual.
void adviseLargePage(void* start, std::size_t size);

// The file name of the running executable without its directory, also
// when the file has been removed or replaced while it runs.
const char* executableName();

// The address at which the running executable's image starts: code
// locations are offsets from it, stable from run to run.
std::uintptr_t imageStart();

// Makes a write to a closed pipe or beyond the file size limit a failed
// write (a broken pipe, a full disk) instead of a fatal signal.
void ignoreWriteSignals();

}  // namespace text::host
