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
    message = {106: b"Invalid numeric input.", 107: b"Input line too long.",
               108: b"Wrong count of numbers."}[code]
    module = re.escape((program + blackbox.MODULE_SUFFIX).encode())
    return (b"!1\tException EInOutError in module " + module + b" at " + LOCATION + rb"\." + b"\t"
            + re.escape(message) + b"\r\n")


# The exit codes of --each, the same for every program: every record
# answered and none failed; every record answered, some failed; the run
# stopped before answering every record.
ANSWERED, SOME_FAILED, CUT_SHORT = 0, 1, 2


def run_report(program: str, code: int) -> Pattern:
    """The report of the run's own failed read or write with `code`: in the
    program's form, on standard error, whatever the program's own report
    destination."""
    layout = "lf" if program == "latticecross" else "crlf"
    if code is None:  # the host's own code for the failure, whatever it is
        if program == "quadroots":
            return Pattern(rb"Runtime error [ 0-9]{3} at " + LOCATION + b"\r\n")
        any_code = blackbox.io_report(0, program, layout).regex.replace(rb"I/O\ error\ 0", rb"I/O\ error\ [0-9]+")
        return Pattern(any_code)
    if program == "quadroots":
        return blackbox.runtime_error(code & 0xFF)
    return blackbox.io_report(code, program, layout)


def answers(*pieces) -> Pattern:
    """Answers in order: bytes as they are, ("re", regex) as a regex."""
    return Pattern(b"".join(piece[1] if isinstance(piece, tuple) else re.escape(piece) for piece in pieces))


def cases(env):
    program = env["program"]
    windows = env["executable"].endswith(".exe")
    record, answer, empty_answer = GOOD[program]
    bad = ("re", failure(program, 106))
    too_long = ("re", failure(program, 107))
    table = [
        Case("records in order: an empty line, CR LF, a last line without a line end",
             args=["--each"], stdin=record + b"\n\r\n" + record + b"\r\n\n" + record,
             stdout=answers(answer, empty_answer, answer, empty_answer, answer)),
        Case("no input, no answer", args=["--each"], stdin=b""),
        Case("a failed record fails alone; all answered, some failed: 1, whatever the program",
             args=["--each"], stdin=record + b"\n1x\n" + record + b"\n$\n",
             stdout=answers(answer, bad, answer, bad), exit=SOME_FAILED),
        Case("NUL bytes are blanks, binary garbage a failed record",
             args=["--each"], stdin=record.replace(b" ", b"\x00 \x00") + b"\n\xff\xfe\x80\x00\x9b[2J\n"
             + record + b"\n",
             stdout=answers(answer, bad, answer), exit=SOME_FAILED),
        Case("a line beyond the bound fails alone, and the next is answered",
             args=["--each"], stdin=b"7" * (BOUND + 1) + b"\n" + record + b"\n",
             stdout=answers(too_long, answer), exit=SOME_FAILED),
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
             exit=SOME_FAILED),
        # A CR ends a line only before its LF: one that ends the input is a
        # byte of the last record, so a record of the bound and that CR is
        # over the bound.
        Case("a lone CR at the end, after a line of the bound, is over the bound",
             args=["--each"], stdin=record + b"\n" + record + b" " * (BOUND - len(record)) + b"\r",
             stdout=answers(answer, too_long), exit=SOME_FAILED),
    ]
    # --strict: a record that its run answers fails alone unless it held
    # exactly the numbers the run read. For gridfill the count follows from
    # its sizes, so one missing cell or one more is seen as for the others.
    wrong = ("re", failure(program, 108))
    fewer = record.rsplit(b" ", 1)[0] if b" " in record else b""
    # Blanks of several stream buffers (128 bytes) before and after the
    # numbers: where the last number ends is counted across refills.
    wide = b" " * 300
    lines = [record + b" \t\r", fewer, record + b" 9", record + b" x", b"", record + b"\x1a",
             b"1x " + record, wide + record + wide, wide + record + wide + b"x"]
    given = b"\n".join(lines) + b"\r\n"
    table += [
        Case("--strict: too few, too many, anything after the last number fail alone",
             args=["--each", "--strict"], stdin=given,
             stdout=answers(answer, wrong, wrong, wrong, wrong, wrong, bad, answer, wrong),
             exit=SOME_FAILED),
        # Without --strict nothing changes: each line is read as one run reads it.
        Case("without --strict the same lines are answered as one run answers them",
             args=["--each"], stdin=given,
             stdout=answers(answer, ("re", b"(?!!).*?\r\n"), answer, answer, empty_answer, answer,
                            bad, answer, answer),
             exit=SOME_FAILED),
        Case("--strict with every line right: 0", args=["--strict", "--each"],
             stdin=record + b"\n " + record + b" \r\n", stdout=answers(answer, answer)),
    ]
    # A run that stops before answering every record ends with 2, whatever
    # the program, and its report on standard error: in the answers' stream
    # it would pass for an answer, or be lost with it. Found by a user: a
    # cut run shared exit 1 with a complete one that had a bad record, and
    # latticecross's and quadroots' report went down the failed output.
    three = (record + b"\n") * 3
    cut_at = len(answer) + 1  # inside the second answer
    for name, conditions, code in [
            ("standard output closed", {"closed": (1,)}, 105),
            ("standard output on a full device", {"stdout_path": "/dev/full"}, 101),
            # Linux: EPIPE; Windows gives a system error code of its own.
            ("standard output a pipe closed early", {"stdout_closed_pipe": True},
             None if windows else 1032),
            ("the file size limit cuts the answers",
             {"stdout_path": "answers", "file_size_limit": cut_at,
              "expect_files": {"answers": (answer * 3)[:cut_at]}}, 101),
            ("standard input closed", {"closed": (0,)}, 1009)]:
        table.append(Case("cut short: " + name, args=["--each"], stdin=three,
                          stderr=run_report(program, code), exit=CUT_SHORT, **conditions))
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
