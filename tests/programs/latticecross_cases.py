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
import os
import shutil
import stat
import subprocess
import sys

from blackbox import ABSENT, Case, io_report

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
    table += shared_directory_cases(workdir, prepare)
    if no_unnamed_files:
        table += without_unnamed_files_cases(workdir, prepare, no_unnamed_files)
    return table


SECRET = b"0 0 2 2 0 0 2 2\n"  # another user's file, outside the working directory
ANSWER_INPUT = b"4 0 0 0 2 0 6 0"
ANSWER = b"SEGMENT 2 0 4 0\r\n"


def shared_directory_cases(workdir, prepare):
    """The working directory is shared by a group: whatever a member plants
    there, a run never reads, creates or changes a file elsewhere, never
    waits on it, and takes its turn with the other runs."""
    output = os.path.join(workdir, "output.txt")

    def planted(make, input_bytes=ANSWER_INPUT):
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

    def link(name, target_of=lambda secret: secret):
        return lambda w, secret: os.symlink(target_of(secret), os.path.join(w, name))

    def hard_link(name):
        return lambda w, secret: os.link(secret, os.path.join(w, name))

    def fifo(name):
        return lambda w, _secret: os.mkfifo(os.path.join(w, name))

    def answered(name, make, **more):
        return Case(name, setup=planted(make), **more,
                    expect_files={"secret": SECRET, "elsewhere": ABSENT, output: ANSWER,
                                  "output.txt": ABSENT})

    def refused(name, make, input_bytes=None):
        return Case(name, setup=planted(make, input_bytes), stdout=report(5), exit=1,
                    expect_files={"secret": SECRET, "elsewhere": ABSENT, output: ABSENT,
                                  "output.txt": ABSENT})

    def elsewhere(secret):
        return os.path.join(os.path.dirname(secret), "elsewhere")

    def modes(expected):
        def check(_started_in):
            for name, mode in expected.items():
                info = os.lstat(os.path.join(workdir, name))
                assert stat.S_ISREG(info.st_mode), name + " is not a regular file"
                assert stat.S_IMODE(info.st_mode) == mode, "%s has mode %o, not %o" % (
                    name, stat.S_IMODE(info.st_mode), mode)
            assert not private_files(workdir), "private files left behind"
        return check

    def other_member_wrote_last(_started_in):
        # Another member's run (umask 022) left output.txt and input.txt,
        # readable but not writable by the group; the directory is the
        # group's, as the package makes it.
        prepare(ANSWER_INPUT, old_output=OLD_OUTPUT)(_started_in)
        os.chown(workdir, 0, MEMBER[1])
        os.chmod(workdir, 0o2775)
        os.chmod(os.path.dirname(workdir), 0o755)
        for name in ("input.txt", "output.txt"):
            os.chown(os.path.join(workdir, name), OTHER_MEMBER, MEMBER[1])
            os.chmod(os.path.join(workdir, name), 0o644)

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
        Case("a killed run's private file is removed", setup=planted(stray_file),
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
        Case("output.txt a link to input.txt", setup=planted(link("output.txt", lambda _s: "input.txt")),
             expect_files={output: ANSWER, os.path.join(workdir, "input.txt"): ANSWER_INPUT}),
        # Members take turns whatever their file mode mask.
        Case("the answer replaces output.txt readable by all, whatever the umask",
             setup=prepare(ANSWER_INPUT, old_output=OLD_OUTPUT), umask=0o077,
             expect_files={output: ANSWER, ".lock": ABSENT}, after=modes({"output.txt": 0o664})),
        Case("a member replaces the files another member wrote last", user=MEMBER,
             setup=other_member_wrote_last, expect_files={output: ANSWER},
             after=modes({"output.txt": 0o664})),
        # One run at a time: a run waits while another holds the directory,
        # and gives up with code 32 when it holds it too long.
        Case("a run waits for the run before it", setup=holding_lock(workdir, prepare, 0.5),
             expect_files={output: ANSWER}),
        Case("a run gives up on a directory held too long", setup=holding_lock(workdir, prepare, 6),
             stdout=report(32), exit=1, expect_files={output: OLD_OUTPUT}),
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
# and 16 hexadecimal digits.
STRAY = "output.txt.~0123456789abcdef"
INPUT_LIMIT = 1024 * 1024  # the largest input read in the shared directory


def private_files(workdir):
    return [name for name in os.listdir(workdir) if name.startswith("output.txt.~")]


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
# another user (root only).
MEMBER = (65534, 65534)
OTHER_MEMBER = 1


def holding_lock(workdir, prepare, seconds):
    """Another run holds the directory for `seconds` from the start of the case."""
    def setup(started_in):
        prepare(ANSWER_INPUT, old_output=OLD_OUTPUT)(started_in)
        holder = subprocess.Popen(
            [sys.executable, "-c",
             "import fcntl, os, sys, time\n"
             "lock = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)\n"
             "fcntl.flock(lock, fcntl.LOCK_EX)\n"
             "print('held', flush=True)\n"
             "time.sleep(float(sys.argv[2]))\n",
             workdir, str(seconds)],
            stdout=subprocess.PIPE)
        assert holder.stdout.readline() == b"held\n"
        HOLDERS.append(holder)
    return setup


HOLDERS = []  # lock holders still running; they end by themselves


def missing_workdir_cases(workdir, parent_exists):
    parent = os.path.dirname(workdir)

    def check_missing(_started_in):
        # The change of directory must fail, for a missing directory whose
        # parent is missing too or exists.
        assert not os.path.exists(workdir), workdir + " must not exist"
        assert os.path.isdir(parent) == parent_exists, parent

    def case(name, files, code):
        return Case(name, files=files, setup=check_missing, stdout=report(code), exit=1,
                    expect_files={"output.txt": ABSENT, workdir: ABSENT})

    return [
        # input.txt opens in the unchanged directory: the directory's code.
        case("missing working directory", {"input.txt": b"0 0 2 2 0 0 2 2"}, 3),
        # The open fails too: its code replaces the directory's.
        case("missing working directory and input.txt", {}, 2),
        case("missing working directory, input.txt a directory", {"input.txt/x": b""}, 5),
    ]


def cases(env):
    if env.get("variant") == "missing":
        return missing_workdir_cases(env["workdir"], parent_exists=False)
    if env.get("variant") == "absent":
        # Audit: a missing directory below an existing parent gave code 2.
        return missing_workdir_cases(env["workdir"], parent_exists=True)
    return workdir_cases(env["workdir"], env.get("no_unnamed_files"))
