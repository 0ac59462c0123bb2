// A working directory that a group of users shares as one mailbox: each run
// reads the "input.txt" that is there and leaves its answer in "output.txt",
// which the next run replaces.
//
// Such a directory is not the run's own. Its files are opened under the
// shared directory rule (host.h), so nothing that a member plants there is
// followed or waited on, an input larger than any real one is refused, and
// the output file is written where no one else can reach it and then
// replaces the old one. And one run at a time holds it: a run's read,
// computation and write are one step for every other run, so an answer is
// never a mix of two runs' answers. What the runs lock is nothing a member
// can remove, replace or plant first (host::openTurnLock).
#pragma once

namespace text {

// How long a run waits for the run before it to leave the directory; a run
// takes milliseconds, so a longer wait means one that hangs.
inline constexpr int kTurnWaitMilliseconds = 3000;

// The most a run reads of its input in the directory: a larger file is
// refused at its open, and a byte past the bound (a file grown since)
// ends the read the same way (access denied). A run holds the directory
// while it reads, so its input's size bounds how long the others wait; the
// largest real input is a few hundred bytes.
inline constexpr long long kSharedInputLimit = 1024 * 1024;

// Makes `path` the working directory and waits for this run's turn there,
// holding the directory until leaveSharedDirectory(). A failed change only
// sets the pending I/O code (3 for a missing directory): the run goes on in
// the unchanged working directory, and its first I/O check reports the
// failure. A run that does not get its turn (32 when another run holds the
// directory for longer than the wait) ends at once with the I/O failure
// report, having opened nothing there.
//
// A caller that holds the directory's turn itself, through a lock handle
// that the run inherited (flock(1) around a member's own steps), has the
// run go inside that turn instead of waiting for itself. Only a lock held
// for the caller alone is a turn: under a shared one the run waits as any
// other. Inside a turn too, one run at a time: a run that finds another of
// the caller's runs at work there ends at once with code 32.
void enterSharedDirectory(const char* path);

// Lets the next run in (the run's end: its output file is closed).
void leaveSharedDirectory();

}  // namespace text
