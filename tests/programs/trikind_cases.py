"""trikind: six reals on standard input, the class code 0..5 on standard output."""
import atexit
import os
import shutil
import tempfile

from blackbox import Case, exception_report, first_status_query_fails, io_report

MODULE = "trikind"

# Six numbers and the code written for them.
CLASSES = [
    (b"0 0 0 0 0 0", b"0"),
    (b"2 3 2 3 2 3", b"0"),
    (b"0 0 0 0 1 1", b"1"),          # P1 = P2, so |P1P3| = |P2P3|
    (b"0 0 1 1 2 2", b"1"),          # P2 halfway, so |P1P2| = |P2P3|
    (b"0 0 1 0 3 0", b"2"),
    (b"0 0 2 0 1 5", b"3"),
    (b"0 0 4 0 0 3", b"4"),          # right angle at P1
    (b"4 0 0 3 0 0", b"4"),          # at P3
    (b"0 3 0 0 4 0", b"4"),          # at P2
    (b"0 0 1 1 -1 1", b"4"),         # irrational sides, the dot product is exactly 0
    (b"0 0 4 0 5 1", b"5"),
    (b"0 0 2 0 1 0.1", b"5"),        # flat, obtuse at P3
    # Collinear: Heron's product comes out below 0 through rounding; no area.
    (b"-17 -20 -9 -6 -37 -55", b"2"),
    # Collinear points far apart: the rounded sides leave a positive product,
    # so the figure is taken for a (very flat, obtuse) triangle.
    (b"-20 -20 -18 -38 -21 -11", b"5"),
    # An exact right angle at P1 in decimals; the doubles of 0.1, 0.2 and 0.3
    # do not make the dot product 0.
    (b"0.1 0 0.3 0.2 0.2 -0.1", b"5"),
    # Real token forms.
    (b"+0 -0 4e0 .0 0. 3E+0", b"4"),
    (b"-0 -0 -0 -0 -0 -0", b"0"),
]


def cases(env):
    table = []
    for numbers, code in CLASSES:
        table.append(Case("class of %s" % numbers.decode(), stdin=numbers + b"\r\n\r\n",
                          stdout=code + b"\r\n"))
    table += [
        Case("numbers spread over lines", stdin=b"0 0\n4 0\n0 3\nrest\n", stdout=b"4\r\n"),
        Case("blanks of every kind", stdin=b"\t 0\x01 0\r\n\n4 \x0b0 0\x00 3", stdout=b"4\r\n"),
        Case("rest of the sixth number's line is skipped",
             stdin=b"0 0 4 0 0 3 not numbers\n1 2\n", stdout=b"4\r\n"),
        Case("no input reads six zeros", stdout=b"0\r\n"),
        Case("missing numbers read as 0", stdin=b"0 0 4 0 0", stdout=b"1\r\n"),
        Case("Ctrl-Z ends the input", stdin=b"0 0 4 0\x1a0 3\n", stdout=b"1\r\n"),
        Case("malformed number", stdin=b"1 x 2 3 4 5\n", stderr=io_report(106, MODULE), exit=1),
        Case("malformed sixth number", stdin=b"0 0 4 0 0 3.0.0\n",
             stderr=io_report(106, MODULE), exit=1),
        Case("malformed token after the numbers is skipped", stdin=b"0 0 4 0 0 3 1..2\n",
             stdout=b"4\r\n"),
        Case("the second line is not parsed", stdin=b"0 0 4 0 0 3\n1..2\n", stdout=b"4\r\n"),
        # Outside the supported range, but still a report and not a crash.
        Case("coordinate beyond the double range", stdin=b"1e400 0 0 0 0 0\n",
             stderr=exception_report("EOverflow", "Floating point overflow", MODULE), exit=1),
        # Audit: an exponent of 5120 or more read as +infinity (and ended with
        # an invalid operation); it is an overflow at the read.
        Case("exponent of 5120 or more", stdin=b"1e9999 0 0 0 0 0\n",
             stderr=exception_report("EOverflow", "Floating point overflow", MODULE), exit=1),
        Case("zero with an exponent of 5120 or more", stdin=b"0 0 4 0 0e9999 3\n",
             stdout=b"4\r\n"),
        # Audit: the answer to a file went out only at the end, whose failure
        # passed as success; a file size limit killed the run with SIGXFSZ.
        Case("output to a file on a full disk", stdin=b"0 0 4 0 0 3\n", stdout_path="answer.txt",
             file_size_limit=0, stderr=io_report(101, MODULE), exit=1,
             expect_files={"answer.txt": b""}),
        # Audit: the module read "trikind (deleted)".
        Case("program file deleted while it runs", stdin=b"x\n", executable_gone="deleted",
             stderr=io_report(106, MODULE), exit=1),
        Case("program file replaced while it runs", stdin=b"x\n", executable_gone="replaced",
             stderr=io_report(106, MODULE), exit=1),
        Case("output on a full device", stdin=b"0 0 4 0 0 3\n", stdout_path="/dev/full",
             stderr=io_report(101, MODULE), exit=1),
    ]
    # Audit: when the type of standard output could not be told, the code
    # was lost but the line end after it written. Nothing follows a failure.
    answer = os.path.join(scratch_directory(), "answer.txt")
    table.append(Case("standard output's type cannot be told", stdin=b"0 0 4 0 0 3\n\n",
                      stdout_path=answer, wrapper=first_status_query_fails(answer),
                      stderr=io_report(105, MODULE), exit=1, expect_files={answer: b""}))
    return table


def scratch_directory():
    """A directory known before the run, removed when the table ends."""
    directory = tempfile.mkdtemp(prefix="trikind-")
    atexit.register(shutil.rmtree, directory, True)
    return directory
