"""A run that wine lost, told apart from every failure of the program.

Once in about 1,300 runs of the Windows build under wine, wine's server went
away while a run was connecting to it: the run ended with exit code 1, wrote
nothing to standard output, and its standard error held only wine's own line

    wine client error:0: recvmsg: Connection reset by peer

Such a run says nothing about the program, so the scripts that start a
program under the emulator run it once more, and print that they did
(run_once_more_if_lost). Any
other result, however rare, stands: a fault of our own that shows once in a
while must fail the test, not pass on a second try.

None of the programs ever ends with exit code 1 silently: every failure
writes a report, to standard error or, where that is closed, to a file. So
a run under an emulator (wine or qemu)
that ends with 1, wrote no byte to standard output, nothing to standard
error but the emulator's own lines, and touched no file, was lost by the
emulator, whatever the emulator says about it (lost_to_emulator). Under
wine with its debug channels off, such a run may even say nothing at all:
exit 1 and no byte on either stream, seen in the black-box tables of
trikind and quadroots once in a whole run each. A second loss of the same
run is a failure.
"""
import re

# The number is the client thread's, in hexadecimal.
SIGNATURE = re.compile(rb"wine client error:[0-9a-f]+: recvmsg: Connection reset by peer\n")


def lost_to_wine(returncode, stdout, stderr) -> bool:
    """Whether a finished run has exactly the lost run's signature."""
    return (returncode == 1 and not stdout and stderr is not None
            and SIGNATURE.fullmatch(stderr) is not None)


# Lines that wine writes on its own: its client's errors and its debug
# channels' messages ("0024:err:module:...").
WINE_LINE = re.compile(rb"(wine[^\n]*|[0-9a-f]{4}:(?:err|fixme|warn|trace):[^\n]*)(\n|$)")


def lost_to_emulator(returncode, stdout, stderr, touched) -> bool:
    """Whether a finished run under an emulator was lost by it: exit 1, no
    output, no file touched, and on standard error nothing or only the
    emulator's own lines."""
    if returncode != 1 or stdout or touched or stderr is None:
        return False
    rest = stderr
    while rest:
        line = WINE_LINE.match(rest)
        if line is None or not line.group(0):
            return False
        rest = rest[line.end():]
    return True


def describe(what, stderr) -> str:
    return "the emulator lost the run of %s (exit 1, no output, standard error %r): running it once more" % (
        what, stderr)


def lost_to_wine_stderr(result):
    """A finished subprocess.run's standard error when wine lost it, else None."""
    return result.stderr if lost_to_wine(result.returncode, result.stdout, result.stderr) else None


def run_once_more_if_lost(attempt, what, lost=lost_to_wine_stderr):
    """Runs attempt() and returns what it returned. lost(that) gives the
    emulator's standard error when the emulator lost the run, else None (by
    default: a subprocess.run that wine lost); then the retry is said, and
    attempt() runs once more. A run lost twice is said too and returned as it
    came: the caller's checks fail it like any other wrong run."""
    outcome = attempt()
    stderr = lost(outcome)
    if stderr is None:
        return outcome
    print(describe(what, stderr), flush=True)
    outcome = attempt()
    if lost(outcome) is not None:
        print("the emulator lost the run of %s a second time: it fails" % what, flush=True)
    return outcome
