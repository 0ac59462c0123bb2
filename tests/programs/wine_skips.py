"""What the Windows build's tests leave out under wine, and why: the one list.

blackbox.py consults it for every case it runs against a Windows program
(skip_reason) and prints the reason of each case it leaves out. A whole test
named in WHOLE_TESTS ends as skipped, with its reason: in a Windows build
tests/programs/CMakeLists.txt gives every program test its own name in the
environment (CN_WINE_TEST) and SKIP_CODE as the code ctest counts as
skipped, and the test's script (blackbox.py, console.py, mailbox.py) calls
skip_whole_test() before it runs anything; a Windows build refuses to
configure when WHOLE_TESTS names any other test (`python3 wine_skips.py`
prints the names). Each reason is something wine or the test's set-up cannot show,
or a set-up that cannot arise on Windows, not a behaviour the Windows build
lacks; docs/platforms.md sums them up.
"""
import os
import sys

# The exit code of a test that did not run (ctest's SKIP_RETURN_CODE).
SKIP_CODE = 77

# Whole ctest tests, by name. The console tests run under wine: a program
# started there on a pseudo-terminal gets a console of wine's own, whose
# end-of-input key is Ctrl-Z as on Windows (tests/programs/console.py).
WHOLE_TESTS = {}

# Set-ups that no case can have under wine, by the Case field that asks for them.
BY_SETUP = [
    (lambda case: case.closed,
     "wine opens files of its own on the descriptors 0 to 2 that are closed when it starts, so "
     "the program's standard handle is one of wine's, never missing as on Windows"),
    (lambda case: case.file_size_limit is not None,
     "Windows has no file size limit: under wine the limit's signal ends wine itself, and "
     "ignored it fails the write as I/O error 31"),
    (lambda case: case.remove_workdir,
     "Windows cannot remove a process's working directory; wine starts a program in a removed "
     "one somewhere else"),
    (lambda case: getattr(case, "user", None) is not None,
     "wine runs a program only for the owner of its prefix"),
]

# Single cases, by table (the case file without "_cases.py") and name.
BY_NAME = {
    "gridfill": {
        "a failed write":
            "output.txt is a symbolic link to /dev/full, a Unix device that wine opens as no "
            "Windows file (a full disk as standard output is tested)",
        "a failed write inside a row":
            "output.txt is a symbolic link to /dev/full, a Unix device that wine opens as no "
            "Windows file (a full disk as standard output is tested)",
    },
    "latticecross": {
        # The Windows host layer refuses reparse points (a Windows symbolic
        # link or junction); wine shows a Unix symbolic link as its target.
        "output.txt.new a link to another user's file":
            "wine shows a Unix symbolic link as the file it points to, not as a reparse point",
        "input.txt a link to another user's file":
            "wine shows a Unix symbolic link as the file it points to, not as a reparse point",
        "a private name planted as a link":
            "wine shows a Unix symbolic link as the file it points to, not as a reparse point",
        # Windows cannot lock a directory: runs take turns on the file .lock
        # there, which nobody can delete or rename while a run holds it.
        "a .lock planted as a dangling link":
            "on Windows the runs lock the file .lock, and wine shows a Unix symbolic link "
            "planted there as the file it points to, not as a reparse point",
        "a .lock planted as a private directory":
            "on Windows the runs lock the file .lock (Windows cannot lock a directory): a "
            "directory of that name is refused, as any name that is not a plain file is",
        "a .lock planted as a named pipe":
            "a named pipe in a directory exists only on the Linux side of wine",
        "output.txt a named pipe":
            "a named pipe in a directory exists only on the Linux side of wine",
        "the answer replaces output.txt readable by all, whatever the umask":
            "file modes are POSIX's; on Windows the directory's inherited permissions decide",
        "a run gives up on a directory held too long":
            "the test holds the lock with flock(2), which wine's LockFileEx does not see",
        "a busy directory without input.txt is busy":
            "the test holds the lock with flock(2), which wine's LockFileEx does not see",
        "a busy directory with input.txt a named pipe is busy":
            "the test holds the lock with flock(2), which wine's LockFileEx does not see",
        "input.txt a socket":
            "a socket in a directory exists only on the Linux side of wine",
    },
}


def skip_reason(table, case):
    """Why `case` of `table` cannot hold under wine, or None."""
    for applies, reason in BY_SETUP:
        if applies(case):
            return reason
    return BY_NAME.get(table, {}).get(case.name)


def skip_whole_test():
    """Ends this process as a skipped test when the test that started it
    (CN_WINE_TEST, set only in a Windows build) is one wine cannot run."""
    name = os.environ.get("CN_WINE_TEST", "")
    reason = WHOLE_TESTS.get(name)
    if reason:
        print("SKIP %s (under wine: %s)" % (name, reason), flush=True)
        sys.exit(SKIP_CODE)


if __name__ == "__main__":
    print(";".join(sorted(WHOLE_TESTS)))
