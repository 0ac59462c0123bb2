"""gridfill: sizes, sums and cells in input.txt; the completed matrix or -1 in output.txt."""
import errno
import os

from blackbox import Case, exception_report, io_report

MODULE = "gridfill"
SIZE_REPORT = exception_report("ERangeError", "Matrix size out of range", MODULE)


def numbers(*values) -> bytes:
    return b" ".join(str(v).encode() for v in values) + b"\n"


def matrix(rows) -> bytes:
    return b"".join(b"".join(str(v).encode() + b" " for v in row) + b"\r\n" for row in rows)


LEAST = -2147483648
GREATEST = 2147483647

ANSWERS = [
    ("two paths of 2", b"2 2\n3 3\n3 3\n1 -1\n-1 1\n", matrix([[1, 2], [2, 1]])),
    ("known cells meet every sum", numbers(1, 2, 9, 4, 5, 4, 5), matrix([[4, 5]])),
    ("a row sum exceeded", numbers(1, 1, 2, 5, 3), b"-1"),
    ("a column sum exceeded, no rows", numbers(0, 2, 3, -1), b"-1"),
    # The remaining sums 2 and 2 have no unknown cell to carry them.
    ("remaining sums no cell meets", numbers(1, 1, 5, 5, 3), b"-1"),
    ("a column sum with no cell to meet it", numbers(0, 2, 3, 0), b"-1"),
    ("known cells split the matrix into parts that do not balance",
     numbers(2, 2, 2, 1, 1, 2, -1, 0, 0, -1), b"-1"),
    ("no rows or columns", numbers(0, 0), b""),
    ("no rows", numbers(0, 3, 0, 0, 0), b""),
    ("no columns", numbers(3, 0, 0, 0, 0), b""),
    ("a cell crossed both ways", numbers(2, 2, 1, 1, 1, 1, -1, -1, -1, 0), matrix([[0, 1], [1, 0]])),
    ("a cell filled with -1", numbers(2, 2, 0, 1, 0, 1, -1, -1, -1, 0), matrix([[-1, 1], [1, 0]])),
    ("a negative known cell", numbers(1, 2, 3, 5, -2, -1, -2), matrix([[5, -2]])),
    ("a sum beyond the old cell capacity", numbers(1, 1, 2000000000, 2000000000, -1),
     matrix([[2000000000]])),
    ("a cell beyond 32 bits",
     numbers(2, 2, GREATEST, LEAST, GREATEST, LEAST, -1, LEAST, LEAST, 0),
     matrix([[4294967295, LEAST], [LEAST, 0]])),
    ("every sum and cell unknown but one column",
     numbers(3, 2, 4, 5, 6, 15, 0, -1, 0, -1, 0, -1, 0), matrix([[4, 0], [5, 0], [6, 0]])),
    # Integer forms: signed hexadecimal is accepted.
    ("hexadecimal numbers", b"$2 0x2 3 3 3 3 1 -$1 -0X1 +x1\n", matrix([[1, 2], [2, 1]])),
    ("numbers spread over lines", b"2\n2 3\r\n3\n\n3\t3 1\r\n-1\n-1\n1", matrix([[1, 2], [2, 1]])),
    ("numbers after the last cell are never read", b"1 1 5 5 -1 7 8 abc 1.5", matrix([[5]])),
    ("missing numbers read as 0", b"1 1", matrix([[0]])),
    ("a missing cell reads as a known 0", b"1 1 5 5", b"-1"),
    ("Ctrl-Z ends the input", b"1 1 4 4 -1\x1a 9 9", matrix([[4]])),
    ("an empty input", b"", b""),
]


def one_cell_per_row(rows: int, columns: int):
    """Row i has its only unknown cell in column i mod columns; the answer is unique."""
    row_sums = [1000 * (i + 1) for i in range(rows)]
    column_sums = [0] * columns
    cells, answer = [], []
    for i in range(rows):
        column = i % columns
        column_sums[column] += row_sums[i]
        cells.append([-1 if j == column else 0 for j in range(columns)])
        answer.append([row_sums[i] if j == column else 0 for j in range(columns)])
    flat = [v for row in cells for v in row]
    return numbers(rows, columns, *row_sums, *column_sums, *flat), matrix(answer)


LIMITS_IN_RANGE = [(200, 53), (53, 200), (126, 127), (200, 1), (1, 200)]
LIMITS_OUT_OF_RANGE = [(201, 1), (1, 201), (200, 54), (54, 200), (127, 127), (-1, 0), (0, -1),
                       (LEAST, 1), (GREATEST, GREATEST)]

MALFORMED = [
    ("in N", b"abc 1 1 1 1"),
    ("in M", b"1 1.5 1 1 1"),
    ("in a row sum", b"1 1 2147483648 1 1"),
    ("in a column sum", b"1 1 1 12abc 1"),
    ("in a cell", b"2 1 1 1 2 -1 --1"),
    ("first of several in a statement", b"1 3 9 $ 1 1 1 1 1"),
]


def empty_output_and(report):
    return dict(stderr=report, exit=1, expect_files={"output.txt": b""})


def cases(env):
    table = []
    for name, given, answer in ANSWERS:
        table.append(Case(name, files={"input.txt": given}, expect_files={"output.txt": answer}))
    for rows, columns in LIMITS_IN_RANGE:
        given, answer = one_cell_per_row(rows, columns)
        table.append(Case("%d x %d" % (rows, columns), files={"input.txt": given},
                          expect_files={"output.txt": answer}))
    table.append(Case("0 x 200, no cells", files={"input.txt": numbers(0, 200)},
                      expect_files={"output.txt": b""}))
    for rows, columns in LIMITS_OUT_OF_RANGE:
        # The token after the sizes would not convert: it is never read.
        table.append(Case("%d x %d is out of range" % (rows, columns),
                          files={"input.txt": numbers(rows, columns) + b"abc\n"},
                          **empty_output_and(SIZE_REPORT)))
    for where, given in MALFORMED:
        table.append(Case("malformed number " + where, files={"input.txt": given},
                          **empty_output_and(io_report(106, MODULE))))
    table.append(Case("no input.txt", **empty_output_and(io_report(2, MODULE))))
    table.append(Case("input.txt is a directory",
                      setup=lambda d: os.mkdir(os.path.join(d, "input.txt")),
                      **empty_output_and(io_report(5, MODULE))))
    table.append(Case("output.txt cannot be created", files={"input.txt": numbers(1, 1, 1, 1, -1)},
                      setup=lambda d: os.mkdir(os.path.join(d, "output.txt")),
                      stderr=io_report(5, MODULE), exit=1))
    table.append(Case("output.txt is created before input.txt is looked at",
                      setup=lambda d: os.mkdir(os.path.join(d, "output.txt")),
                      stderr=io_report(5, MODULE), exit=1))
    table.append(Case("a failed write", files={"input.txt": numbers(1, 1, 1, 1, -1)},
                      setup=lambda d: os.symlink("/dev/full", os.path.join(d, "output.txt")),
                      stderr=io_report(101, MODULE), exit=1))
    # A row longer than the stream's 128-byte buffer: the first write-out
    # fails inside the row, and the check after the row reports it.
    wide = [12345] * 30
    table.append(Case("a failed write inside a row",
                      files={"input.txt": numbers(1, 30, sum(wide), *wide, *wide)},
                      setup=lambda d: os.symlink("/dev/full", os.path.join(d, "output.txt")),
                      stderr=io_report(101, MODULE), exit=1))
    table.append(Case("rows longer than the stream's buffer",
                      files={"input.txt": numbers(2, 30, sum(wide), sum(wide), *[2 * v for v in wide],
                                                  *wide, *([-1] * 30))},
                      expect_files={"output.txt": matrix([wide, wide])}))
    # Audit: with standard error closed, output.txt took descriptor 2 and
    # the report landed in it.
    table.append(Case("standard error closed", files={"input.txt": b"1 1 5 5 x\n"}, closed=(2,),
                      exit=1, expect_files={"output.txt": b""}))
    # An answer of exactly 128 bytes fills the stream buffer. Audit: a full
    # buffer waited for the next byte, so this answer went out only at the
    # end, and a file size limit killed the run with SIGXFSZ.
    exact_buffer = numbers(1, 63, 0, *[0] * 63, *[0] * 63)
    table.append(Case("answer of exactly 128 bytes", files={"input.txt": exact_buffer},
                      expect_files={"output.txt": matrix([[0] * 63])}))
    table.append(Case("answer of exactly 128 bytes on a full disk",
                      files={"input.txt": exact_buffer}, file_size_limit=0,
                      stderr=io_report(101, MODULE), exit=1, expect_files={"output.txt": b""}))
    # Audit: creating output.txt in a removed directory gave code 2.
    table.append(Case("working directory removed", remove_workdir=True,
                      stderr=io_report(3, MODULE), exit=1))
    table.append(Case("a longer old output.txt is emptied",
                      files={"input.txt": numbers(1, 1, 7, 7, -1), "output.txt": b"x" * 500},
                      expect_files={"output.txt": matrix([[7]])}))
    # Audit: with output.txt another name of input.txt, the run emptied its
    # own input and exited 0. output.txt is made first, so it is emptied only
    # once input.txt is open and known to be another file.
    given = numbers(1, 1, 7, 7, -1)
    for kind, link in (("symbolic link", os.symlink), ("hard link", os.link)):
        table.append(Case("output.txt a %s to input.txt" % kind, files={"input.txt": given},
                          setup=lambda d, link=link: link(os.path.join(d, "input.txt"),
                                                          os.path.join(d, "output.txt")),
                          stderr=io_report(32, MODULE), exit=1, expect_files={"input.txt": given}))
    # Audit: with the second of several write-outs failing once, the run
    # went on writing the rest, and output.txt looked complete. A failed
    # write ends all writing: output.txt is the answer's first block.
    twelve = [[100 * i + j for j in range(12)] for i in range(12)]
    answer = matrix(twelve)
    assert len(answer) > 3 * 128
    table.append(Case("the second write-out fails once",
                      files={"input.txt": numbers(12, 12, *[sum(row) for row in twelve],
                                                  *[sum(col) for col in zip(*twelve)],
                                                  *[cell for row in twelve for cell in row])},
                      # LeakSanitizer cannot work under a tracer: off in sanitizer builds.
                      wrapper=["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=write",
                               "-e", "inject=write:error=EIO:when=2",
                               "-E", "ASAN_OPTIONS=detect_leaks=0"],
                      stderr=io_report(1000 + errno.EIO, MODULE), exit=1,
                      expect_files={"output.txt": answer[:128]}))
    return table
