"""A run that wine lost, told apart from every failure of the program.

Once in about 1,300 runs of the Windows build under wine, wine's server went
away while a run was connecting to it: the run ended with exit code 1, wrote
nothing to standard output, and its standard error held only wine's own line

    wine client error:0: recvmsg: Connection reset by peer

Such a run says nothing about the program, so the scripts that start a
program under the emulator run it once more, and print that they did. Any
other result, however rare, stands: a fault of our own that shows once in a
while must fail the test, not pass on a second try.
"""
import re

# The number is the client thread's, in hexadecimal.
SIGNATURE = re.compile(rb"wine client error:[0-9a-f]+: recvmsg: Connection reset by peer\n")


def lost_to_wine(returncode, stdout, stderr) -> bool:
    """Whether a finished run has exactly the lost run's signature."""
    return (returncode == 1 and not stdout and stderr is not None
            and SIGNATURE.fullmatch(stderr) is not None)


def describe(what, stderr) -> str:
    return "wine lost the run of %s (exit 1, no output, standard error %r): running it once more" % (
        what, stderr)
