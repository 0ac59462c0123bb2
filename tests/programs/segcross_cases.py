"""segcross: eight integers in input.txt; SEGMENT, POINT or NONE in output.txt."""
import os

from blackbox import ABSENT, Case, io_report

MODULE = "segcross"
LEAST = -2147483648
GREATEST = 2147483647


def numbers(*values) -> bytes:
    return b" ".join(str(v).encode() for v in values) + b"\n"


ANSWERS = [
    # Equal segments, one within the other, partial overlaps.
    ("equal segments", numbers(1, 1, 2, 2, 1, 1, 2, 2), b"SEGMENT 1 1 2 2"),
    ("equal segments, reversed", numbers(1, 1, 2, 2, 2, 2, 1, 1), b"SEGMENT 2 2 1 1"),
    ("segment 2 within segment 1", numbers(0, 0, 4, 0, 1, 0, 3, 0), b"SEGMENT 1 0 3 0"),
    ("segment 2 within segment 1, reversed", numbers(0, 0, 4, 0, 3, 0, 1, 0), b"SEGMENT 3 0 1 0"),
    ("segment 1 within segment 2", numbers(1, 0, 3, 0, 0, 0, 4, 0), b"SEGMENT 3 0 1 0"),
    ("partial overlap", numbers(0, 0, 2, 0, 1, 0, 3, 0), b"SEGMENT 2 0 1 0"),
    ("partial overlap, both reversed", numbers(2, 0, 0, 0, 3, 0, 1, 0), b"SEGMENT 2 0 1 0"),
    # Zero-length segments act as points.
    ("a point on a segment", numbers(1, 1, 1, 1, 0, 0, 2, 2), b"SEGMENT 1 1 1 1"),
    ("all points equal", numbers(0, 0, 0, 0, 0, 0, 0, 0), b"SEGMENT 0 0 0 0"),
    ("two different points", numbers(1, 1, 1, 1, 2, 2, 2, 2), b"NONE"),
    # A shared end point of collinear segments: 8 decimals.
    ("collinear, touching at an end", numbers(0, 0, 1, 0, 1, 0, 2, 0),
     b"POINT 1.00000000 0.00000000"),
    ("collinear, touching, reversed", numbers(1, 0, 0, 0, 2, 0, 1, 0),
     b"POINT 1.00000000 0.00000000"),
    # Crossing points of lines that are not parallel: 10 decimals, the sign
    # of a zero included.
    ("a proper crossing", numbers(0, 0, 2, 2, 0, 2, 2, 0), b"POINT 1.0000000000 1.0000000000"),
    ("a crossing in thirds", numbers(0, 0, 1, 2, 0, 1, 1, 0), b"POINT 0.3333333333 0.6666666667"),
    ("an end point on the other segment", numbers(0, 0, 2, 0, 1, 0, 1, 5),
     b"POINT 1.0000000000 -0.0000000000"),
    ("a crossing at the origin", numbers(-1, -1, 1, 1, -1, 1, 1, -1),
     b"POINT 0.0000000000 -0.0000000000"),
    ("a shared end point of non-parallel segments", numbers(0, 0, 2, 0, 0, 0, 0, 3),
     b"POINT 0.0000000000 -0.0000000000"),
    # No common point.
    ("collinear, apart", numbers(0, 0, 1, 1, 2, 2, 3, 3), b"NONE"),
    ("parallel lines", numbers(0, 0, 4, 4, 0, 1, 2, 3), b"NONE"),
    ("lines cross outside segment 2", numbers(0, 0, 2, 0, 1, 1, 1, 2), b"NONE"),
    # Large coordinates: the crossing is decided exactly, not by the residual
    # with the absolute tolerance, which would reject this one.
    ("a crossing near 10^6", numbers(0, 0, 2000000, 2000001, 0, 2000000, 2000000, 0),
     b"POINT 999999.7500000625 1000000.2499999375"),
    ("32-bit extremes: crossing diagonals",
     numbers(LEAST, LEAST, GREATEST, GREATEST, LEAST, GREATEST, GREATEST, LEAST),
     b"POINT -0.5000000000 -0.5000000000"),
    ("32-bit extremes: a crossing off the grid", numbers(LEAST, 0, GREATEST, 1, 0, LEAST, 1, GREATEST),
     b"POINT 0.5000000002 0.5000000002"),
    ("32-bit extremes: a shared end point",
     numbers(LEAST, GREATEST, GREATEST, LEAST, LEAST, GREATEST, 0, 0),
     b"POINT -2147483648.0000000000 2147483647.0000000000"),
    ("32-bit extremes: equal segments, reversed",
     numbers(LEAST, LEAST, GREATEST, GREATEST, GREATEST, GREATEST, LEAST, LEAST),
     b"SEGMENT 2147483647 2147483647 -2147483648 -2147483648"),
    ("32-bit extremes: parallel lines",
     numbers(LEAST, LEAST, GREATEST, GREATEST, LEAST + 1, LEAST, GREATEST, GREATEST - 1), b"NONE"),
    # Integer forms, signed hexadecimal included.
    ("hexadecimal numbers", b"$0 0x0 $2 +x2 -$0 0X2 x2 -0x0", b"POINT 1.0000000000 1.0000000000"),
    ("signed hexadecimal numbers", b"-$1 -x1 $1 0x1 -$1 +$1 0X1 -0x1",
     b"POINT 0.0000000000 -0.0000000000"),
    ("hexadecimal extremes", b"$80000000 $80000000 $7FFFFFFF 0x7fffffff "
     b"$7FFFFFFF x7FFFFFFF -$80000000 $80000000",
     b"SEGMENT 2147483647 2147483647 -2147483648 -2147483648"),
    # The input layout: any white space, missing numbers read as 0.
    ("numbers spread over lines", b"\r\n 0\t0\r\n2 2\n\n0 2\t\t2\r\n0\r\n",
     b"POINT 1.0000000000 1.0000000000"),
    ("numbers after the eighth are never read", b"1 1 2 2 1 1 2 2 abc 1.5",
     b"SEGMENT 1 1 2 2"),
    ("six numbers", b"1 1 2 2 1 1", b"POINT 1.00000000 1.00000000"),
    ("Ctrl-Z ends the input", b"0 0 4 0 1 0\x1a 3 0", b"SEGMENT 1 0 0 0"),
    ("an empty input", b"", b"SEGMENT 0 0 0 0"),
    ("only blanks", b" \r\n\t ", b"SEGMENT 0 0 0 0"),
]

MALFORMED = [b"2147483648", b"-2147483649", b"1.5", b"12abc", b"--1", b"0x", b"$123456789",
             b"abc", b"1e3", b"99999999999999999999"]


def make_directory(name):
    return lambda directory: os.mkdir(os.path.join(directory, name))


def cases(env):
    table = []
    for name, given, answer in ANSWERS:
        table.append(Case(name, files={"input.txt": given},
                          expect_files={"output.txt": answer + b"\r\n"}))
    for token in MALFORMED:
        table.append(Case("malformed %r" % token, files={"input.txt": b"0 0 " + token + b" 1 2 2 3 3"},
                          stderr=io_report(106, MODULE), exit=1, expect_files={"output.txt": b""}))
    table += [
        Case("a malformed eighth number empties an old output.txt",
             files={"input.txt": b"0 0 1 1 2 2 3 3z", "output.txt": b"old answer\r\n"},
             stderr=io_report(106, MODULE), exit=1, expect_files={"output.txt": b""}),
        Case("an old longer output.txt is emptied first",
             files={"input.txt": numbers(0, 0, 1, 1, 2, 2, 3, 3), "output.txt": b"X" * 300},
             expect_files={"output.txt": b"NONE\r\n"}),
        Case("input.txt missing", stderr=io_report(2, MODULE), exit=1,
             expect_files={"output.txt": ABSENT}),
        Case("input.txt is a directory", setup=make_directory("input.txt"),
             stderr=io_report(5, MODULE), exit=1, expect_files={"output.txt": ABSENT}),
        Case("output.txt cannot be created", files={"input.txt": numbers(0, 0, 2, 2, 0, 2, 2, 0)},
             setup=make_directory("output.txt"), stderr=io_report(5, MODULE), exit=1),
        # Audit: with standard input and error closed, the named files took
        # descriptors 0 and 2 and the report landed in output.txt.
        Case("standard input and error closed", files={"input.txt": b"0 0 x 1 2 2 3 3"},
             closed=(0, 2), exit=1, expect_files={"output.txt": b""}),
        Case("standard input, output and error closed",
             files={"input.txt": numbers(0, 0, 2, 2, 0, 2, 2, 0)}, closed=(0, 1, 2),
             expect_files={"output.txt": b"POINT 1.0000000000 1.0000000000\r\n"}),
        # Audit: the answer is written out only at the end, whose failure
        # passed as success (exit 0, empty output.txt); a file size limit
        # killed the run with SIGXFSZ.
        Case("full disk when the answer is written out at the end",
             files={"input.txt": numbers(0, 0, 2, 2, 0, 2, 2, 0)}, file_size_limit=0,
             stderr=io_report(101, MODULE), exit=1, expect_files={"output.txt": b""}),
        # input.txt is looked for first, and is not found there.
        Case("working directory removed", remove_workdir=True, stderr=io_report(2, MODULE), exit=1),
    ]
    # Audit: with output.txt another name of input.txt, the run emptied its
    # own input and wrote the answer into it. Now it ends with code 32
    # before anything is emptied.
    given = numbers(0, 0, 2, 2, 0, 2, 2, 0)
    for kind, make in OTHER_NAMES.items():
        table.append(Case("output.txt a %s to input.txt" % kind, files={"input.txt": given},
                          setup=make, stderr=io_report(32, MODULE), exit=1,
                          expect_files={"input.txt": given}))
    return table


# Ways to give input.txt a second name, output.txt.
OTHER_NAMES = {
    "symbolic link": lambda d: os.symlink("input.txt", os.path.join(d, "output.txt")),
    "hard link": lambda d: os.link(os.path.join(d, "input.txt"), os.path.join(d, "output.txt")),
}
