"""--each: many inputs, one per line of standard input, in one run.

The same table runs against every program (env "program"). It checks the
framing of the answers and everything the records cannot show one at a time:
empty lines, line ends, a last line without one, NUL bytes and binary
garbage, a line beyond the bound, a Ctrl-Z that ends one record's input, a
standard output that fails, and that no file is read or written. That every answer,
report and exit code is the single run's is each_differential.py's part.
"""
import re

from blackbox import ABSENT, LOCATION, Case, Pattern
import blackbox

# A record that every program answers, its answer as --each frames it, and
# the answer to an empty line.
GOOD = {
    "primesplit": (b"84", b"84=2*2*3*7\r\n", b"0=0\r\n"),
    "trikind": (b"0 0 3 0 0 4", b"4\r\n", b"0\r\n"),
    "quadroots": (b"1 0 -4", b"2 -2.00 2.00\r\n", b"-1\r\n"),
    "segcross": (b"0 0 4 4 0 4 4 0", b"POINT 2.0000000000 2.0000000000\r\n", b"SEGMENT 0 0 0 0\r\n"),
    "latticecross": (b"0 0 2 2 1 1 3 3", b"SEGMENT 1 1 2 2\r\n", b"SEGMENT 0 0 0 0\r\n"),
    "gridfill": (b"2 3 6 9 5 4 6 1 -1 -1 -1 -1 3", b"#2\r\n1 2 3 \r\n4 2 3 \r\n", b"#0\r\n"),
}
# Where a single run's report goes: these two write it to standard output.
REPORTS_ON_STDOUT = ("latticecross", "quadroots")

BOUND = 1024 * 1024  # the longest record, its line end not counted


def failure(program: str, code: int) -> bytes:
    """The regex of a failed record's line for an I/O failure with `code`."""
    if program == "quadroots":
        return b"!%d\tRuntime error %3d at " % (code, code) + LOCATION + b"\r\n"
    message = {106: b"Invalid numeric input.", 107: b"Input line too long."}[code]
    module = re.escape((program + blackbox.MODULE_SUFFIX).encode())
    return (b"!1\tException EInOutError in module " + module + b" at " + LOCATION + rb"\." + b"\t"
            + re.escape(message) + b"\r\n")


def exit_code(program: str, code: int) -> int:
    return code if program == "quadroots" else 1


def answers(*pieces) -> Pattern:
    """Answers in order: bytes as they are, ("re", regex) as a regex."""
    return Pattern(b"".join(piece[1] if isinstance(piece, tuple) else re.escape(piece) for piece in pieces))


def cases(env):
    program = env["program"]
    record, answer, empty_answer = GOOD[program]
    bad = ("re", failure(program, 106))
    too_long = ("re", failure(program, 107))
    table = [
        Case("records in order: an empty line, CR LF, a last line without a line end",
             args=["--each"], stdin=record + b"\n\r\n" + record + b"\r\n\n" + record,
             stdout=answers(answer, empty_answer, answer, empty_answer, answer)),
        Case("no input, no answer", args=["--each"], stdin=b""),
        Case("a failed record fails alone; the exit code is the first failure's",
             args=["--each"], stdin=record + b"\n1x\n" + record + b"\n$\n",
             stdout=answers(answer, bad, answer, bad), exit=exit_code(program, 106)),
        Case("NUL bytes are blanks, binary garbage a failed record",
             args=["--each"], stdin=record.replace(b" ", b"\x00 \x00") + b"\n\xff\xfe\x80\x00\x9b[2J\n"
             + record + b"\n",
             stdout=answers(answer, bad, answer), exit=exit_code(program, 106)),
        Case("a line beyond the bound fails alone, and the next is answered",
             args=["--each"], stdin=b"7" * (BOUND + 1) + b"\n" + record + b"\n",
             stdout=answers(too_long, answer), exit=exit_code(program, 107)),
        Case("a line of the bound, its CR LF not counted, is a record",
             args=["--each"], stdin=record + b" " * (BOUND - len(record)) + b"\r\n" + record,
             stdout=answers(answer, answer)),
        # Each line is one record whatever it holds, so that every answer
        # stays beside its line. Found by a user: one Ctrl-Z ended the whole
        # run with exit 0, and every later answer sat beside the wrong input.
        Case("a Ctrl-Z ends its own record's input, never the run",
             args=["--each"],
             stdin=record + b"\x1a1x\n\x1a" + record + b"\n" + b"1x\x1a\n\x1a\n" + record + b"\n",
             stdout=answers(answer, empty_answer, bad, empty_answer, answer),
             exit=exit_code(program, 106)),
        # A CR ends a line only before its LF: one that ends the input is a
        # byte of the last record, so a record of the bound and that CR is
        # over the bound.
        Case("a lone CR at the end, after a line of the bound, is over the bound",
             args=["--each"], stdin=record + b"\n" + record + b" " * (BOUND - len(record)) + b"\r",
             stdout=answers(answer, too_long), exit=exit_code(program, 107)),
    ]
    # A standard output that fails ends the run with the report of a single
    # run's failed write, in the program's form; where the program reports on
    # standard output, the report is lost with it and the exit code tells.
    for name, conditions, code in [
            ("standard output closed", {"closed": (1,)}, 105),
            ("standard output on a full device", {"stdout_path": "/dev/full"}, 101)]:
        report = b"" if program in REPORTS_ON_STDOUT else blackbox.io_report(code, program)
        table.append(Case(name, args=["--each"], stdin=record + b"\n" + record + b"\n",
                          stderr=report, exit=exit_code(program, code), **conditions))
    # A single run's files are not touched: the records are the inputs.
    files = {"input.txt": b"1 2 3 4\r\n", "output.txt": b"an earlier answer\r\n"}
    untouched = {name: content for name, content in files.items()}
    if program in ("segcross", "gridfill"):
        table.append(Case("no file is read or written", args=["--each"], stdin=record + b"\n",
                          files=files, stdout=answers(answer), expect_files=untouched))
    if program == "latticecross":
        table.append(Case("the shared directory is not entered, nothing written there",
                          args=["--each"], stdin=record + b"\n", workdir=env["workdir"], files=files,
                          stdout=answers(answer), expect_files=untouched))
        table.append(Case("nothing is written where the run starts either", args=["--each"],
                          stdin=record + b"\n", stdout=answers(answer),
                          expect_files={"output.txt": ABSENT}))
    return table
