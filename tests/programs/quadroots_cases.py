"""quadroots: a, b and c on standard input; an empty line, then the case code
and the real roots with 2 decimals on standard output."""
from blackbox import Case, runtime_error

EMPTY_LINE = b"\r\n"

# One input line and the answer line written for it.
ANSWERS = [
    (b"1 -3 2", b"2 1.00 2.00"),
    (b"2 -7 3", b"2 0.50 3.00"),
    (b"-1 0 1", b"2 -1.00 1.00"),     # a < 0 with D > 0
    (b"-1 0 -1", b"0"),
    (b"1 0 1", b"0"),
    (b"1 2 1", b"3 -1.00"),           # a double root is code 3, not 1
    (b"1 1 0.25", b"3 -0.50"),
    (b"1 0 -2", b"2 -1.41 1.41"),
    (b"1 -1 -1", b"2 -0.62 1.62"),
    (b"0 2 -3", b"1 1.50"),
    (b"0 3 1", b"1 -0.33"),
    (b"0 0 5", b"-1"),
    (b"0 0 0", b"-1"),
    (b"0 8 -1", b"1 0.13"),           # 0.125 rounds half up
    (b"0 1 0", b"1 -0.00"),           # (-0) / 1
    (b"0 -1 0", b"1 0.00"),           # (-0) / (-1)
    (b"-1 0 0", b"3 -0.00"),          # +0 / -2
    (b"1 0 0", b"3 0.00"),
    (b"-0 -0 7", b"-1"),              # negative zeros are zero
    (b"0 1 -0.001", b"1 0.00"),
    (b"0 1 0.001", b"1 -0.00"),       # a negative root that rounds to zero keeps its minus
    # b = 1 + 2^-30, c = 0.25 + 2^-31: D is 2^-60 in extended precision.
    (b"1 1.000000000931322574615478515625 0.2500000004656612873077392578125",
     b"2 -0.50 -0.50"),
    (b"0 1 -1e40", b"1  1.0E+0040"),  # from 2^120 up the exponent form
    (b"0 1 1e40", b"1 -1.0E+0040"),
    # Just below 2^120 the fixed form: the double nearest to 1.3e36, to 18 digits.
    (b"0 1 -1.3e36", b"1 1300000000000000070000000000000000000.00"),
    # c is stored as a double below 2.675 before the root is computed.
    (b"0 1 -2.675", b"1 2.67"),
    # Missing coefficients read as 0.
    (b"", b"-1"),
    (b"1", b"3 0.00"),
    (b"1 -3", b"2 0.00 3.00"),
]


def cases(env):
    table = []
    for given, answer in ANSWERS:
        table.append(Case("answer for %r" % given, stdin=given + b"\r\n",
                          stdout=EMPTY_LINE + answer + b"\r\n"))
    table += [
        Case("coefficients spread over lines", stdin=b"1\n-3\n\n2\n", stdout=b"\r\n2 1.00 2.00\r\n"),
        Case("rest of the line is skipped", stdin=b"1 -3 2 4 x y\n",
             stdout=b"\r\n2 1.00 2.00\r\n"),
        Case("the second line is read and not parsed", stdin=b"1 -3 2\n1..2\n",
             stdout=b"\r\n2 1.00 2.00\r\n"),
        Case("Ctrl-Z ends the input", stdin=b"1 -3\x1a 2\n", stdout=b"\r\n2 0.00 3.00\r\n"),
        Case("malformed coefficient", stdin=b"1 x 2\n", stdout=runtime_error(106, EMPTY_LINE),
             exit=106),
        Case("malformed last coefficient", stdin=b"1 2 1e\n", stdout=runtime_error(106, EMPTY_LINE),
             exit=106),
        Case("root beyond the double range", stdin=b"0 1e-300 -1e300\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        Case("coefficient beyond the double range", stdin=b"1e400 1 1\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        # The store of a ends the run before b is looked at.
        Case("overflow on store comes before a malformed token", stdin=b"1e400 x 1\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        Case("second root beyond the double range", stdin=b"1e-300 1e300 0\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        # Audit: a decimal exponent of 5120 or more read as +infinity. Any
        # digit other than 0 is now an overflow at the read, and a zero keeps
        # its sign.
        Case("exponent of 5120 with a nonzero digit", stdin=b"1e5120 1 1\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        Case("exponent of 5120 in the last coefficient", stdin=b"0 1 -1e5120\n",
             stdout=runtime_error(205, EMPTY_LINE), exit=205),
        Case("zero with an exponent of 5120", stdin=b"0 1 0e5120\n", stdout=b"\r\n1 -0.00\r\n"),
        Case("negative zero with a long exponent", stdin=b"0 1 -0e99999\n",
             stdout=b"\r\n1 0.00\r\n"),
        Case("output on a full device", stdin=b"1 -3 2\n", stdout_path="/dev/full", exit=101),
        # Audit: the answer to a file went out only at the end, whose failure
        # passed as success; a file size limit killed the run with SIGXFSZ.
        # The report itself goes to the same full file.
        Case("output to a file on a full disk", stdin=b"1 -3 2\n", stdout_path="answer.txt",
             file_size_limit=0, exit=101, expect_files={"answer.txt": b""}),
        # The first report stands: the failed write-out after it is not reported.
        Case("malformed coefficient, output to a file on a full disk", stdin=b"1 x 2\n",
             stdout_path="answer.txt", file_size_limit=0, exit=106),
    ]
    return table
