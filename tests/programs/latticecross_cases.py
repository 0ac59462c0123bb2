"""latticecross: two segments from input.txt, how they meet in output.txt.

Both files are in the program's working directory, fixed when it is built.
The tests run two builds made for them (see latticecross/CMakeLists.txt):
  variant=workdir  works in `workdir`, a directory in the build tree that
                   each case empties and fills; the program is started in a
                   different, fresh directory, so the cases also show that it
                   changes its directory.
  variant=missing  works in `workdir`, which does not exist: the change fails
                   with code 3 (its parent is missing too) and the program
                   goes on in the directory it was started in.
  variant=absent   the same, for a `workdir` whose parent exists.
"""
import errno
import functools
import itertools
import os
import re
import shlex
import shutil
import socket
import stat
import subprocess
import sys
import threading

from blackbox import ABSENT, EMULATOR, STATUS_QUERIES, Case, Pattern, io_report
from concurrent_runs import (HELD_PAST_THE_WAIT, HELD_WITHIN_THE_WAIT, hold_directory,
                             shared_directory_constant)

MODULE = "latticecross"
MIN = b"-2147483648"
MAX = b"2147483647"


def report(code):
    return io_report(code, MODULE, layout="lf")


def real(text):
    """One coordinate in the real form: a blank, then 15 places."""
    return b" " + text.rjust(15)


def point(x, y):
    return b"POINT" + real(x) + real(y)


ANSWERS = [
    # Common segments: S1 as read when both are the same, else lower to upper end.
    (b"0 0 2 2 0 0 2 2", b"SEGMENT 0 0 2 2"),
    (b"2 2 0 0 0 0 2 2", b"SEGMENT 2 2 0 0"),
    (b"0 0 0 4 0 4 0 1", b"SEGMENT 0 1 0 4"),
    (b"4 0 0 0 2 0 6 0", b"SEGMENT 2 0 4 0"),
    (b"0 0 2 2 0 0 1 1", b"SEGMENT 0 0 1 1"),
    # Collinear segments touching at an end point: the point as integers.
    (b"0 0 3 0 3 0 5 0", b"POINT 3 0"),
    (b"0 0 0 1 0 1 0 2", b"POINT 0 1"),
    (b"5 0 8 0 1 0 3 0", b"NONE"),
    (b"0 0 4 0 5 0 6 0", b"NONE"),
    (b"0 0 2 0 0 1 2 1", b"NONE"),
    # Crossing lines: the point as reals, also where an end point is shared.
    (b"0 0 4 4 0 4 4 0", point(b"2.00000000", b"2.00000000")),
    (b"0 0 2 2 2 2 4 0", point(b"2.00000000", b"2.00000000")),
    (b"0 0 2 0 2 0 2 5", point(b"2.00000000", b"0.00000000")),
    (b"0 0 10 1 0 1 10 0", point(b"5.00000000", b"0.50000000")),
    (b"0 0 3 1 0 1 3 0", point(b"1.50000000", b"0.50000000")),
    (b"0 0 3 1 1 0 1 3", point(b"1.00000000", b"0.33333333")),
    (b"0 0 3 2 1 0 1 3", point(b"1.00000000", b"0.66666667")),
    (b"0 0 1 1 3 0 2 1", b"NONE"),
    # The sign of a zero crossing coordinate follows the sign of det.
    (b"-2 -2 2 2 -2 2 2 -2", point(b"-0.00000000", b"-0.00000000")),
    (b"-2 2 2 -2 -2 -2 2 2", point(b"0.00000000", b"0.00000000")),
    # Only segments on one common line are collinear.
    (b"0 0 0 2 1 0 1 2", b"NONE"),
    (b"1 1 1 1 0 0 0 2", b"NONE"),
    (b"1 1 1 1 0 0 2 2", b"SEGMENT 1 1 1 1"),
    (b"0 0 0 2 0 1 0 5", b"SEGMENT 0 1 0 2"),
    # Coordinates at the 32-bit extremes.
    (MIN + b" " + MIN + b" " + MAX + b" " + MAX + b" " + MIN + b" " + MAX + b" " + MAX + b" " + MIN,
     point(b"-0.50000000", b"-0.50000000")),
    (MIN + b" " + MIN + b" " + MAX + b" " + MAX + b" 0 1 2147483647 2147483646",
     point(b"1073741823.50000000", b"1073741823.50000000")),
    (MAX + b" 0 " + MIN + b" 0 0 0 5 0", b"SEGMENT 0 0 5 0"),
    (MIN + b" 0 0 0 0 0 " + MAX + b" 0", b"POINT 0 0"),
    (b"0 0 2147483647 2147483646 0 1 2147483647 2147483647", b"NONE"),
    (MIN + b" 0 " + MAX + b" 0 " + MAX + b" " + MIN + b" " + MAX + b" " + MAX,
     point(b"2147483647.00000000", b"0.00000000")),
    (MIN + b" " + MIN + b" " + MIN + b" " + MAX + b" " + MAX + b" " + MIN + b" " + MAX + b" " + MAX,
     b"NONE"),
    (MIN + b" " + MIN + b" " + MAX + b" " + MAX + b" " + MAX + b" " + MAX + b" " + MIN + b" " + MIN,
     b"SEGMENT " + MIN + b" " + MIN + b" " + MAX + b" " + MAX),
    # Input forms: any white space, end of input (missing numbers are 0),
    # Ctrl-Z, unsigned hexadecimal, nothing read after the eighth number.
    (b"0\t0\r\n4 4\n\n  0 4 4 0", point(b"2.00000000", b"2.00000000")),
    (b"0 0 2 2", b"SEGMENT 0 0 0 0"),
    (b"", b"SEGMENT 0 0 0 0"),
    (b"0 0 2 2\x1a 0 4 4 0", b"SEGMENT 0 0 0 0"),
    (b"$0 0 x4 0X4 +0 0x4 $4 -0", point(b"2.00000000", b"2.00000000")),
    (b"0 0 2 2 0 0 2 2 junk 1.5", b"SEGMENT 0 0 2 2"),
]

MALFORMED = [b"1.5", b"-$10", b"+0x1", b"2147483648", b"12abc", b"0x"]

NOT_A_FILE = object()  # output.txt is a directory or a device: nothing to compare

OLD_OUTPUT = b"SEGMENT 1000000 1000000 2000000 2000000\r\nand an old second line\r\n"


def workdir_cases(workdir, no_unnamed_files=None):
    output = os.path.join(workdir, "output.txt")

    def prepare(input_bytes=None, old_output=None, extra=None):
        def setup(_started_in):
            shutil.rmtree(workdir, ignore_errors=True)
            os.makedirs(workdir)
            if input_bytes is not None:
                with open(os.path.join(workdir, "input.txt"), "wb") as handle:
                    handle.write(input_bytes)
            if old_output is not None:
                with open(output, "wb") as handle:
                    handle.write(old_output)
            if extra:
                extra(workdir)
        return setup

    def case(name, input_bytes=None, answer=None, code=None, old_output=None, extra=None,
             expect_output=None, **more):
        if code is not None:
            stdout, exit_code = report(code), 1
            expected = old_output if old_output is not None else ABSENT
        else:
            stdout, exit_code = b"", 0
            expected = answer + b"\r\n"
        # A decoy input in the directory the program starts in: it must not
        # be read, and no output may appear there.
        expect_files = {"output.txt": ABSENT}
        if isinstance(expect_output, bytes):
            expected = expect_output
        if expect_output is not NOT_A_FILE:
            expect_files[output] = expected
        return Case(name, files={"input.txt": b"7 7 7 7 7 7 7 7"},
                    setup=prepare(input_bytes, old_output, extra), stdout=stdout, exit=exit_code,
                    expect_files=expect_files, **more)

    table = [case("answer for %r" % given, given, answer) for given, answer in ANSWERS]
    for token in MALFORMED:
        table.append(case("malformed %r in the first four" % token,
                          b"0 " + token + b" 2 2 0 0 2 2", code=106))
        table.append(case("malformed %r in the second four, old output kept" % token,
                          b"0 0 2 2 0 0 " + token + b" 2", code=106, old_output=OLD_OUTPUT))
    table += [
        case("missing input.txt", code=2),
        case("missing input.txt, old output kept", code=2, old_output=OLD_OUTPUT),
        case("input.txt is a directory", code=5,
             extra=lambda d: os.mkdir(os.path.join(d, "input.txt"))),
        case("output.txt cannot be created", b"0 0 2 2 0 0 2 2", code=5,
             extra=lambda d: os.mkdir(os.path.join(d, "output.txt")), expect_output=NOT_A_FILE),
        case("old longer output.txt replaced", b"0 0 2 0 0 1 2 1", b"NONE", old_output=OLD_OUTPUT),
        # The answer that could not be written leaves an empty output.txt,
        # never the old answer, which would look like this run's.
        case("output.txt beyond the file size limit", b"0 0 2 0 0 1 2 1", code=101,
             old_output=OLD_OUTPUT, file_size_limit=0, expect_output=b""),
    ]
    table += shared_directory_cases(workdir, prepare, no_unnamed_files)
    if no_unnamed_files:
        table += without_unnamed_files_cases(workdir, prepare, no_unnamed_files)
    return table


SECRET = b"0 0 2 2 0 0 2 2\n"  # another user's file, outside the working directory
ANSWER_INPUT = b"4 0 0 0 2 0 6 0"
ANSWER = b"SEGMENT 2 0 4 0\r\n"


def shared_directory_cases(workdir, prepare, no_unnamed_files=None):
    """The working directory is shared by a group: whatever a member plants
    there, a run never reads, creates or changes a file elsewhere, never
    waits on it, and takes its turn with the other runs."""
    output = os.path.join(workdir, "output.txt")
    input_path = os.path.join(workdir, "input.txt")
    refused = functools.partial(refused_case, workdir, prepare)
    publish_fails = functools.partial(publish_failure_case, workdir, prepare)
    return planted_names_cases(workdir, prepare) + [
        # Members take turns whatever their file mode mask.
        Case("the answer replaces output.txt readable by all, whatever the umask",
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), umask=0o077,
             expect_files={output: ANSWER, ".lock": ABSENT},
             after=modes(workdir, {"output.txt": 0o664})),
        Case("a member replaces the files another member wrote last", user=MEMBER,
             setup=other_member_wrote_last(workdir, prepare), expect_files={output: ANSWER},
             after=modes(workdir, {"output.txt": 0o664})),
        # One run at a time: a run waits while another holds the directory,
        # and gives up with code 32 when it holds it too long.
        Case("a run waits for the run before it", setup=holding_lock(workdir, prepare, HELD_WITHIN_THE_WAIT),
             expect_files={output: ANSWER}),
        Case("a run gives up on a directory held too long", setup=holding_lock(workdir, prepare, HELD_PAST_THE_WAIT),
             stdout=report(32), exit=1, expect_files={output: OLD_OUTPUT}),
        # Audit: a run that did not get its turn went on to open input.txt,
        # whose code replaced 32. It ends at once and opens nothing.
        Case("a busy directory without input.txt is busy", setup=busy(workdir, prepare),
             stdout=report(32), exit=1, expect_files={output: OLD_OUTPUT}),
        Case("a busy directory with input.txt a named pipe is busy",
             setup=busy(workdir, prepare, extra=fifo("input.txt")),
             stdout=report(32), exit=1, expect_files={output: OLD_OUTPUT}),
        # Audit: the package left the directory open to all, so an outsider
        # could hold the runs' lock for ever and read every answer. The
        # directory the package makes (its install script's mode) keeps
        # them out: the run reports the failed change of directory.
        # (The input it finds where it started tells that code; without one
        # the open's own, 2, would replace it.)
        Case("an outsider can neither run, lock nor read", user=OUTSIDER, outsider=True,
             files={"input.txt": b"7 7 7 7 7 7 7 7"}, setup=groups_directory(workdir, prepare),
             stdout=report(5), exit=1, expect_files={output: OLD_OUTPUT, "output.txt": ABSENT},
             after=outsider_shut_out(workdir)),
        # Audit: without the set-group-ID bit the answer took the member's own
        # group, whose other users could then rewrite it.
        Case("the answer takes the directory's group without set-group-ID", user=MEMBER,
             groups=(DIRECTORY_GROUP,),
             setup=groups_directory(workdir, prepare, group=DIRECTORY_GROUP, mode=0o770),
             expect_files={output: ANSWER}, after=directorys_group(workdir)),
        # Audit: an input grown after its size was checked was read on for
        # hours. No more than the bound is read: a byte past it is refused.
        Case("input.txt grown past the bound while it is read", setup=grows_while_read(workdir, prepare),
             wrapper=traced("read", "delay_enter=1500000:when=1", "-P", input_path),
             stdout=report(5), exit=1, expect_files={output: ABSENT}, after=grown(workdir)),
        # Audit: a socket was reported as I/O error 1006.
        refused("input.txt a socket", unix_socket("input.txt")),
        # A failure after output.txt is made never leaves an earlier answer.
        publish_fails("no space to link the answer in", traced("linkat", "error=ENOSPC"), 101),
        publish_fails("the answer's rename fails", traced("?rename,?renameat,renameat2",
                                                          "error=EIO"), 1000 + errno.EIO),
        # Audit: an I/O error on the check that output.txt is the run's own
        # was reported as a file in use.
        publish_fails("the check of the published answer fails",
                      traced(STATUS_QUERIES, "error=EIO", "-P", "output.txt"), 1000 + errno.EIO),
        # Audit: a failed lock call or query was taken for a free directory
        # (the run went on and answered), and descriptors that ran out
        # inside a caller's turn were reported as a busy directory after
        # the whole wait. Each ends the run at once with its own report.
        *[Case(name, wrapper=wrapper, setup=setup or prepare(ANSWER_INPUT, old_output=OLD_OUTPUT),
               stdout=report(code), exit=1, expect_files={output: OLD_OUTPUT},
               unsanitized_only="the sanitizer's run-time opens and calls of its own")
          for name, wrapper, setup, code in [
              ("the lock call fails", traced("flock", "error=EIO"), None, 1000 + errno.EIO),
              ("the query for other runs fails", traced("fcntl", "error=EIO:when=2"), None,
               1000 + errno.EIO),
              ("the look at the caller's handles fails", traced("getdents64", "error=EIO:when=1"),
               holding_lock(workdir, prepare, HELD_PAST_THE_WAIT), 1000 + errno.EIO),
              *[("descriptors run out inside a caller's turn (ulimit -n %d)" % limit,
                 ["flock", workdir, "sh", "-c", 'ulimit -n %d && exec "$@"' % limit, "sh"], None,
                 4) for limit in (5, 6)]]],
        # Audit: a run that looked for its turn now and then could lose it to
        # others' turns taken back to back. It waits in the lock's line.
        Case("plain runs among two members' back-to-back turns",
             wrapper=[sys.executable, CONCURRENT_RUNS, "--looping", "2", "--runs", "20", workdir],
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), expect_files={output: ANSWER}),
        # Audit: a run of a member who holds the directory's turn itself
        # (flock(1) around the steps) waited for itself and gave up with 32.
        # It runs inside the caller's turn.
        Case("a run inside its caller's turn", wrapper=["flock", workdir],
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), expect_files={output: ANSWER}),
        Case("a caller that holds no turn has the run wait its own",
             wrapper=["sh", "-c", 'exec 7<"$0"; exec "$@"', workdir],
             setup=holding_lock(workdir, prepare, HELD_PAST_THE_WAIT), stdout=report(32), exit=1,
             expect_files={output: OLD_OUTPUT}),
    ] + callers_turn_cases(workdir, prepare) + sweep_cases(workdir, prepare) + (
        [publish_fails("no space for the unnamed answer file", [no_unnamed_files, "--full"], 101)]
        if no_unnamed_files else [])


def planted_names_cases(workdir, prepare):
    """Links, pipes and directories a member plants under the names a run
    uses: the run answers or refuses, and never touches a file elsewhere."""
    output = os.path.join(workdir, "output.txt")
    answered = functools.partial(answered_case, workdir, prepare)
    refused = functools.partial(refused_case, workdir, prepare)
    return [
        # Audit: a planted link made a member's run write its answer into
        # another member's file, or create one in their home.
        answered("output.txt a link to another user's file", link("output.txt")),
        answered("output.txt a dangling link", link("output.txt", elsewhere)),
        answered("output.txt a hard link to another user's file", hard_link("output.txt")),
        answered("output.txt a named pipe", fifo("output.txt")),
        # Audit: a fixed temporary name let a member block every run (a
        # directory of their own there) or change an answer before its
        # rename. The answer is written where no one can name it.
        answered("output.txt.new a link to another user's file", link("output.txt.new")),
        answered("output.txt.new another member's directory", private_directory("output.txt.new")),
        answered("a private name planted as a link", link(STRAY)),
        answered("a private name planted as a directory", private_directory(STRAY)),
        Case("a killed run's private file is removed", setup=planted(workdir, prepare, stray_file),
             expect_files={output: ANSWER, os.path.join(workdir, STRAY): ABSENT}),
        # Audit: a planted link made a run read another user's private file;
        # a pipe or an endless device made it wait for ever.
        refused("input.txt a link to another user's file", link("input.txt")),
        refused("input.txt a hard link to another user's file", hard_link("input.txt")),
        refused("input.txt a named pipe", fifo("input.txt")),
        refused("input.txt a link to an endless device", link("input.txt", lambda _s: "/dev/zero")),
        # Audit: an input of a terabyte of blanks held the directory for
        # forty minutes. Beyond the bound the input is refused unread.
        refused("input.txt beyond the size bound", sparse_input(INPUT_LIMIT + 1)),
        refused("input.txt a terabyte of blanks", sparse_input(1 << 40)),
        answered("input.txt at the size bound", sparse_input(INPUT_LIMIT)),
        # Audit: the runs took turns on a lock file that a member could
        # remove (two runs at once), link or plant first (every run shut
        # out). They lock the directory itself: a planted .lock is nobody's
        # business.
        answered("a .lock planted as a dangling link", link(".lock", elsewhere)),
        answered("a .lock planted as a private directory", private_directory(".lock")),
        answered("a .lock planted as a named pipe", fifo(".lock")),
        # A run never destroys its own input: output.txt is replaced.
        Case("output.txt a link to input.txt",
             setup=planted(workdir, prepare, link("output.txt", lambda _s: "input.txt")),
             expect_files={output: ANSWER, os.path.join(workdir, "input.txt"): ANSWER_INPUT}),
    ]


def callers_turn_cases(workdir, prepare):
    """A run goes inside its caller's turn only when one of the handles it
    inherited on the directory holds the lock for the caller alone; it
    never locks through them. Inside a turn, one run at a time."""
    output = os.path.join(workdir, "output.txt")
    answered = dict(setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT),
                    expect_files={output: ANSWER})
    return [
        # Audit: a run that found the directory busy locked the handle its
        # caller had opened on it (without a lock); the holder having let go
        # meanwhile (here while the run reads its handles), the lock stayed
        # the caller's after the run, and every other member's run gave up.
        Case("a caller's handle without a lock gets none from the run",
             wrapper=["sh", "-c", 'exec 3<"$0"; "$@"; status=$?; '
                      'flock -n "$0" true || echo "a lock outlived the run"; exit $status', workdir,
                      *traced("getdents64", "delay_enter=1500000:when=1")],
             setup=holding_lock(workdir, prepare, 1), expect_files={output: ANSWER}),
        # Audit: only the first of the caller's handles on the directory was
        # tried; a second one (or one opened for its path alone) made the run
        # wait for its own caller and give up.
        Case("a run inside its caller's turn, another handle of the caller's first",
             wrapper=["sh", "-c", 'exec 3<"$0"; exec flock "$0" "$@"', workdir], **answered),
        Case("a run inside its caller's turn, a path handle of the caller's first",
             wrapper=[sys.executable, "-c",
                      "import os, sys\n"
                      "os.set_inheritable(os.open(sys.argv[1], os.O_PATH), True)\n"
                      "os.execvp('flock', ['flock', *sys.argv[1:]])\n", workdir], **answered),
        # Audit: a shared lock was taken for a turn and made exclusive (or
        # one of two dropped), so another member got in while the caller's
        # steps went on. A shared lock is no turn: the run waits, in vain.
        Case("a caller's shared lock is no turn", wrapper=["flock", "-s", workdir],
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), stdout=report(32), exit=1,
             expect_files={output: OLD_OUTPUT}),
        # Where the locks of the caller's handles cannot be read (no /proc),
        # no turn is the caller's: the run waits for its own, in vain. (Root
        # alone hides /proc from a run.)
        Case("a caller's turn unseen without /proc", user=(0, 0), wrapper=[
            "unshare", "--mount", "sh", "-c", 'mount -t tmpfs none /proc && exec flock "$0" "$@"',
            workdir], setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), stdout=report(32), exit=1,
             expect_files={output: OLD_OUTPUT},
             unsanitized_only="AddressSanitizer's run-time needs the /proc the case hides"),
        # Audit: ten runs started together inside one turn removed each
        # other's answer files and left no output.txt. One run at a time:
        # a run that finds another of the turn's at work ends with 32.
        Case("ten runs at once inside one turn", wrapper=[
            "flock", workdir, sys.executable, CONCURRENT_RUNS, "--rounds", "20", "--members", "10",
            "--busy-ok", workdir], after=lambda _d: assert_no_private_files(workdir),
             # Two hundred starts: a sanitizer build's cost tens of milliseconds
             # each, and more on a busy machine.
             timeout=90, **answered),
    ]


def sweep_cases(workdir, prepare):
    """Whatever a member plants under the names of private answer files is
    swept, link, pipe or socket alike, and costs a run a bounded time."""
    output = os.path.join(workdir, "output.txt")

    def planting(count, make):
        """`count` names of the random form, and a directory under the first
        private name, which makes the runs use random names and sweep."""
        def setup(started_in):
            prepare(ANSWER_INPUT, old_output=OLD_OUTPUT)(started_in)
            private_directory(STRAY)(workdir, None)
            for number in range(1, count + 1):
                make(os.path.join(workdir, "output.txt.~%016x" % number))
        return setup

    def swept_some(count):
        def check(_started_in):
            left = len(private_files(workdir)) - 1  # the directory stays
            assert left < count, "none of the %d planted names was swept" % count
        return check

    return [
        # Audit: planted pipes were never swept and every run read past them
        # all, so runs took long enough that members' runs gave up.
        Case("100000 planted pipes, four members' runs", setup=planting(100000, os.mkfifo),
             wrapper=[sys.executable, CONCURRENT_RUNS, "--members", "4", "--runs", "10", workdir],
             expect_files={output: ANSWER}, after=swept_some(100000)),
        # Audit: one run swept 300000 strays while the next one's wait ran out.
        Case("300000 strays, a run waits while another sweeps",
             setup=planting(300000, lambda path: os.mknod(path, stat.S_IFREG | 0o644)),
             wrapper=[sys.executable, CONCURRENT_RUNS, "--members", "2", "--stagger", "0.2",
                      workdir], expect_files={output: ANSWER}),
    ]


def without_unnamed_files_cases(workdir, prepare, no_unnamed_files):
    """Where the file system has no unnamed files, the answer is written
    under a random name that no one else can write, then takes its place."""
    output = os.path.join(workdir, "output.txt")

    def check(_started_in):
        assert not private_files(workdir), "private files left behind"
        mode = stat.S_IMODE(os.lstat(output).st_mode)
        assert mode == 0o664, "output.txt has mode %o, not 664" % mode

    return [
        Case("without unnamed files: the answer replaces output.txt", wrapper=[no_unnamed_files],
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), umask=0o077,
             expect_files={output: ANSWER}, after=check),
        Case("without unnamed files: a killed run's private file is removed",
             wrapper=[no_unnamed_files], setup=prepare(ANSWER_INPUT, extra=lambda w: stray_file(w, None)),
             expect_files={output: ANSWER, os.path.join(workdir, STRAY): ABSENT}, after=check),
    ]


# What a killed run's private file is called: the output's name, the mark
# and 16 hexadecimal digits, all 0 (the runs' first private name). A run
# uses a random number there only while something it cannot remove holds
# that name.
STRAY = "output.txt.~0000000000000000"
INPUT_LIMIT = shared_directory_constant("kSharedInputLimit")  # the largest input read there


def private_files(workdir):
    return [name for name in os.listdir(workdir) if name.startswith("output.txt.~")]


def assert_no_private_files(workdir):
    assert not private_files(workdir), "private files left behind"


CONCURRENT_RUNS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "concurrent_runs.py")


def private_directory(name):
    """A directory that only its owner can enter, with a file in it."""
    def make(workdir, _secret):
        path = os.path.join(workdir, name)
        os.mkdir(path)
        with open(os.path.join(path, "keep"), "wb") as handle:
            handle.write(b"mine")
        os.chmod(path, 0o700)
    return make


def stray_file(workdir, _secret):
    with open(os.path.join(workdir, STRAY), "wb") as handle:
        handle.write(b"SEGMENT 9 9 9")


def sparse_input(size):
    """input.txt of `size` bytes: the numbers, then NUL bytes (blanks) to the end."""
    def make(workdir, _secret):
        with open(os.path.join(workdir, "input.txt"), "wb") as handle:
            handle.write(ANSWER_INPUT)
            handle.truncate(size)
    return make


# A member of the directory's group, and another member, for the runs as
# another user (root only); a user of none of its groups; a group of the
# directory that is not its members' own.
MEMBER = (65534, 65534)
OTHER_MEMBER = 1
OUTSIDER = (1, 1)
DIRECTORY_GROUP = 4242

SOCKETS = []  # sockets bound in the directory, kept open for the run


def package_mode():
    """The mode that the package's install script gives the directory."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                          "postinst.in")
    with open(script) as handle:
        found = re.search(r"owner=root owner_group=\$group mode=(\d+)\n", handle.read())
    return int(found.group(1), 8)


def traced(syscalls, action, *more):
    """A wrapper that makes `syscalls` of the run do `action` (strace's
    fault injection). LeakSanitizer cannot work under a tracer."""
    return ["strace", "-f", "-qq", "-o", "/dev/null", *more, "-e", "trace=" + syscalls,
            "-e", "inject=%s:%s" % (syscalls, action), "-E", "ASAN_OPTIONS=detect_leaks=0"]


def holding_lock(workdir, prepare, seconds):
    """Another run holds the directory for `seconds` from the start of the case."""
    def setup(started_in):
        prepare(ANSWER_INPUT, old_output=OLD_OUTPUT)(started_in)
        HOLDERS.append(hold_directory(workdir, seconds))
    return setup


HOLDERS = []  # lock holders still running; they end by themselves


def planted(workdir, prepare, make, input_bytes=ANSWER_INPUT):
    """Puts `secret` in the directory the run starts in (outside the
    working directory), then lets `make(workdir, secret)` plant names."""
    def setup(started_in):
        prepare(input_bytes)(started_in)
        secret = os.path.join(started_in, "secret")
        with open(secret, "wb") as handle:
            handle.write(SECRET)
        os.chmod(secret, 0o600)
        make(workdir, secret)
    return setup


def answered_case(workdir, prepare, name, make, **more):
    """Whatever `make` plants, the run answers in the working directory's
    output.txt alone."""
    output = os.path.join(workdir, "output.txt")
    return Case(name, setup=planted(workdir, prepare, make), **more,
                expect_files={"secret": SECRET, "elsewhere": ABSENT, output: ANSWER,
                              "output.txt": ABSENT})


def refused_case(workdir, prepare, name, make, input_bytes=None):
    """The run refuses the input.txt that `make` plants, and writes no
    output.txt anywhere."""
    output = os.path.join(workdir, "output.txt")
    return Case(name, setup=planted(workdir, prepare, make, input_bytes), stdout=report(5), exit=1,
                expect_files={"secret": SECRET, "elsewhere": ABSENT, output: ABSENT,
                              "output.txt": ABSENT})


def link(name, target_of=lambda secret: secret):
    return lambda w, secret: os.symlink(target_of(secret), os.path.join(w, name))


def hard_link(name):
    return lambda w, secret: os.link(secret, os.path.join(w, name))


def fifo(name):
    return lambda w, _secret: os.mkfifo(os.path.join(w, name))


def elsewhere(secret):
    return os.path.join(os.path.dirname(secret), "elsewhere")


def unix_socket(name):
    def make(w, _secret):
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(os.path.join(w, name))
        SOCKETS.append(listener)
    return make


def modes(workdir, expected):
    def check(_started_in):
        for name, mode in expected.items():
            info = os.lstat(os.path.join(workdir, name))
            assert stat.S_ISREG(info.st_mode), name + " is not a regular file"
            assert stat.S_IMODE(info.st_mode) == mode, "%s has mode %o, not %o" % (
                name, stat.S_IMODE(info.st_mode), mode)
        assert not private_files(workdir), "private files left behind"
    return check


def groups_directory(workdir, prepare, group=MEMBER[1], mode=None):
    """The directory is `group`'s, as the package makes it, with an old
    answer and this run's input."""
    def setup(started_in):
        prepare(ANSWER_INPUT, old_output=OLD_OUTPUT)(started_in)
        os.chown(workdir, 0, group)
        os.chmod(workdir, package_mode() if mode is None else mode)
        os.chmod(os.path.dirname(workdir), 0o755)
    return setup


def other_member_wrote_last(workdir, prepare):
    def setup(started_in):
        # Another member's run (umask 022) left output.txt and input.txt,
        # readable but not writable by the group; the directory is the
        # group's, as the package makes it.
        groups_directory(workdir, prepare)(started_in)
        for name in ("input.txt", "output.txt"):
            os.chown(os.path.join(workdir, name), OTHER_MEMBER, MEMBER[1])
            os.chmod(os.path.join(workdir, name), 0o644)
    return setup


def outsider_shut_out(workdir):
    output = os.path.join(workdir, "output.txt")

    def check(_started_in):
        # Whoever may open the directory may hold the lock the runs take
        # turns by, and read every answer.
        def as_outsider(command):
            return subprocess.run(command, user=OUTSIDER[0], group=OUTSIDER[1],
                                  extra_groups=[OUTSIDER[1]], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=10, check=False).returncode
        assert as_outsider(["flock", "-n", workdir, "true"]) != 0, "an outsider took the lock"
        assert as_outsider(["cat", output]) != 0, "an outsider read the answer"
    return check


def directorys_group(workdir):
    output = os.path.join(workdir, "output.txt")

    def check(_started_in):
        info = os.lstat(output)
        assert info.st_gid == DIRECTORY_GROUP, "output.txt has group %d, not the directory's %d" % (
            info.st_gid, DIRECTORY_GROUP)
        assert stat.S_IMODE(info.st_mode) == 0o664, "output.txt has mode %o" % info.st_mode
    return check


def grows_while_read(workdir, prepare):
    input_path = os.path.join(workdir, "input.txt")

    def setup(started_in):
        # A member put 1 MiB of blanks in place; once the run has checked
        # its size (its first read is held back), the member makes it
        # larger, without using the disk. (Twice the bound shows it; the
        # audit's terabyte would only make a run without the bound outlast
        # the test.)
        prepare(b"")(started_in)
        with open(input_path, "wb") as handle:
            handle.truncate(INPUT_LIMIT)
        threading.Timer(0.5, os.truncate, [input_path, 2 * INPUT_LIMIT]).start()
    return setup


def grown(workdir):
    input_path = os.path.join(workdir, "input.txt")

    def check(_started_in):
        assert os.path.getsize(input_path) == 2 * INPUT_LIMIT, "input.txt did not grow in the run"
    return check


def busy(workdir, prepare, input_bytes=None, extra=None):
    """Another run holds the directory for longer than the wait."""
    input_path = os.path.join(workdir, "input.txt")

    def setup(started_in):
        holding_lock(workdir, prepare, HELD_PAST_THE_WAIT)(started_in)
        os.remove(input_path)
        if input_bytes is not None:
            with open(input_path, "wb") as handle:
                handle.write(input_bytes)
        if extra:
            extra(workdir, None)
    return setup


def publish_failure_case(workdir, prepare, name, wrapper, code):
    # Audit: a run that could not publish its answer reported the
    # failure but left the earlier run's whole answer, which looked
    # current. The name is removed: that needs no space.
    return Case(name, wrapper=wrapper, setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT),
                stdout=report(code), exit=1, expect_files={os.path.join(workdir, "output.txt"): ABSENT},
                after=lambda _started_in: assert_no_private_files(workdir))


def missing_workdir_cases(workdir, parent_exists, executable):
    parent = os.path.dirname(workdir)

    def check_missing(_started_in):
        # The change of directory must fail, for a missing directory whose
        # parent is missing too or exists.
        assert not os.path.exists(workdir), workdir + " must not exist"
        assert os.path.isdir(parent) == parent_exists, parent

    def case(name, files, code):
        return Case(name, files=files, setup=check_missing, stdout=report(code), exit=1,
                    expect_files={"output.txt": ABSENT, workdir: ABSENT})

    def quoted_in_help(_started_in):
        # The directory in the commands that help shows is one word of the
        # shell, whatever characters its name holds.
        shown = subprocess.run([*EMULATOR, executable, "--help"], check=True,
                               stdout=subprocess.PIPE).stdout.decode()
        lines = shown.splitlines()
        start = next(i for i, line in enumerate(lines) if line.startswith("  cd "))
        try:
            words = shlex.split("\n".join(itertools.takewhile(str.strip, lines[start:])))
        except ValueError as unquoted:
            raise AssertionError("help's commands do not parse: %s" % unquoted) from None
        assert words[1] == workdir, "help's cd names %r, not %r" % (words[1], workdir)

    table = [
        # input.txt opens in the unchanged directory: the directory's code.
        case("missing working directory", {"input.txt": b"0 0 2 2 0 0 2 2"}, 3),
        # The open fails too: its code replaces the directory's.
        case("missing working directory and input.txt", {}, 2),
        case("missing working directory, input.txt a directory", {"input.txt/x": b""}, 5),
    ]
    if not parent_exists and not executable.endswith(".exe"):
        # Audit: help showed the directory unquoted, so its commands ran
        # whatever a name such as "$(id)" said (this build's has one).
        table.append(Case("help quotes the working directory", args=["--help"],
                          stdout=Pattern(rb"Usage: .*"), after=quoted_in_help))
    return table


def cases(env):
    if env.get("variant") == "missing":
        return missing_workdir_cases(env["workdir"], False, env["executable"])
    if env.get("variant") == "absent":
        # Audit: a missing directory below an existing parent gave code 2.
        return missing_workdir_cases(env["workdir"], True, env["executable"])
    return workdir_cases(env["workdir"], env.get("no_unnamed_files"))
