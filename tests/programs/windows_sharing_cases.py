"""Windows: gridfill and segcross (program=...) while another process holds
input.txt or output.txt open (holder=the sharehold fixture).

Both files are opened shared for reading only. A file that another process
holds without sharing it, or holds for writing, cannot be opened: the run
ends with I/O error 32 at that open, and output.txt is left as the open order
leaves it (gridfill creates it before it opens input.txt, segcross after).
A holder that only reads, sharing the file for reading, is no obstacle.
Audit: gridfill reported "I/O error 6." at the read of an input.txt held
without sharing, after an open that had passed as a success.
"""
import subprocess

import blackbox
from blackbox import Case, io_report

INPUTS = {
    "gridfill": (b"2 3\n6 9\n5 4 6\n1 -1 -1\n-1 -1 3\n", b"1 2 3 \r\n4 2 3 \r\n"),
    "segcross": (b"0 0 2 2 0 2 2 0\n", b"POINT 1.0000000000 1.0000000000\r\n"),
}
OLD_OUTPUT = b"an older answer\r\n"
# A holder lets go by itself after this long, should a case lose track of it.
HOLD_SECONDS = "60"


def cases(env):
    program, holder = env["program"], env["holder"]
    given, answer = INPUTS[program]
    holders = []

    def holding(name, access, share):
        def setup(directory):
            process = subprocess.Popen([*blackbox.EMULATOR, holder, name, access, share, HOLD_SECONDS],
                                       cwd=directory, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            holders.append(process)
            line = process.stdout.readline()
            assert line.rstrip() == b"held", "the holder of %s did not start: %r" % (name, line)
        return setup

    def let_go(_directory):
        while holders:
            process = holders.pop()
            process.stdin.close()
            assert process.wait(timeout=20) == 0, "the holder ended with %d" % process.returncode

    def case(name, held, access, share, **expected):
        return Case("%s %s" % (held, name), files={"input.txt": given, "output.txt": OLD_OUTPUT},
                    setup=holding(held, access, share), after=let_go, **expected)

    in_use = dict(stderr=io_report(32, program), exit=1)
    # What an open of input.txt that fails leaves as output.txt.
    output_at_input_failure = b"" if program == "gridfill" else OLD_OUTPUT
    return [
        case("held without sharing", "input.txt", "read", "none", **in_use,
             expect_files={"input.txt": given, "output.txt": output_at_input_failure}),
        case("held for writing, shared for reading and writing", "input.txt", "write", "readwrite",
             **in_use, expect_files={"input.txt": given, "output.txt": output_at_input_failure}),
        case("held for reading, shared for reading", "input.txt", "read", "read",
             expect_files={"input.txt": given, "output.txt": answer}),
        case("held without sharing", "output.txt", "read", "none", **in_use,
             expect_files={"input.txt": given, "output.txt": OLD_OUTPUT}),
    ]
