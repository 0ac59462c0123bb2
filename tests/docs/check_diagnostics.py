#!/usr/bin/env python3
"""Every report that a page explains is one that the program gives, and back.

usage: check_diagnostics.py README.md WINDOWS_README MANUAL_DIR --program NAME=EXECUTABLE ...
                            --workdir DIRECTORY --absent-workdir EXECUTABLE

Each row of PROVOKED below makes one program print one report for real (a
missing input.txt, a read-only output.txt, a number out of range, a full
disk ...) and checks the whole report as the black-box tests do: the
report's 8-digit location as a pattern, everything else byte for byte. Then
the pages are held against what was printed:

- README's troubleshooting table: each row names its reports (in backticks,
  first column) and the programs that print them (second column). Every
  report of every program printed here has a row that names both, and
  every report and program that a row names was printed here.
- each manual page's DIAGNOSTICS: its tagged paragraphs (.TP) are exactly
  the reports that this program printed here.
- the Windows README's troubleshooting table names only reports and
  programs that README's table pairs as well.

A report is named by the line a user sees and searches for: an exception
report's message line, "Runtime error NNN" (the number right-aligned as
printed, blanks compared as one), or the whole line of a refused argument
or an unwritable help. `N` in a page's report stands for a number (the
row for the other system errors); `<program>` in README stands for each
program that the row names.
"""
import argparse
import fcntl
import os
import re
import signal
import socket
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs"))
import blackbox  # noqa: E402
from blackbox import Case, Pattern, exception_report, runtime_error  # noqa: E402
from concurrent_runs import HELD_PAST_THE_WAIT, hold_directory, shared_directory_constant  # noqa: E402

ROOT = os.geteuid() == 0
NOBODY = (65534, 65534)
LF_LAYOUT = {"latticecross"}  # its report goes to standard output, first line ended by LF


def write(name, content=b"0 0 2 2 0 2 2 0\n"):
    def setup(directory):
        with open(os.path.join(directory, name), "wb") as handle:
            handle.write(content)
    return setup


def steps(*setups):
    def setup(directory):
        for one in setups:
            one(directory)
    return setup


def read_only_output(directory):
    write("output.txt", b"an earlier answer\r\n")(directory)
    os.chmod(os.path.join(directory, "output.txt"), 0o444)


def socket_named(name):
    def setup(directory):
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(os.path.join(directory, name))
    return setup


def link_loop(name):
    return lambda directory: os.symlink(name, os.path.join(directory, name))


def in_workdir(workdir, *setups):
    """Empties latticecross's working directory, then prepares it."""
    def setup(_started_in):
        while LEASES:
            os.close(LEASES.pop())
        os.makedirs(workdir, exist_ok=True)
        for entry in os.listdir(workdir):
            os.unlink(os.path.join(workdir, entry))
        for one in setups:
            one(workdir)
    return setup


def holding_directory(workdir, seconds):
    """Another run holds latticecross's directory for `seconds`."""
    def setup(_started_in):
        hold_directory(workdir, seconds)
    return setup


LEASES = []  # the descriptors through which a lease on input.txt is held, until the next case


def input_leased(directory):
    """The owner of input.txt holds a write lease on it (fcntl(2)
    F_SETLEASE): another process's open for reading would wait for the
    holder to let go, so the run's open, which waits on nothing, fails."""
    signal.signal(signal.SIGIO, signal.SIG_IGN)  # the lease holder's notice of the run's open
    handle = os.open(os.path.join(directory, "input.txt"), os.O_RDONLY)
    fcntl.fcntl(handle, fcntl.F_SETLEASE, fcntl.F_WRLCK)
    LEASES.append(handle)


def few_files(count):
    """A wrapper that lets the run hold no more than `count` descriptors."""
    return ["sh", "-c", 'ulimit -n %d && exec "$0" "$@"' % count]


def reported(program, class_name, message, **run):
    """A case whose run ends with the exception report (class, message)."""
    if program in LF_LAYOUT:
        run.setdefault("stdout", exception_report(class_name, message, program, layout="lf"))
    else:
        run.setdefault("stderr", exception_report(class_name, message, program))
    return said(message, Case("", exit=1, **run))


def said(message, case):
    """`case`, marked with the report line it must show."""
    case.message = message
    return case


def provocations(workdir, absent_workdir):
    """(program, the report's name in the pages, what provokes it, the case)."""
    io = "EInOutError"
    table = []

    def row(programs, name, why, make):
        for program in programs.split():
            case = make(program)
            assert named(name.replace("<program>", program), case.message.replace("<program>", program)), (name, case.message)
            case.name = "%s: %s (%s)" % (program, name, why)
            table.append((program, name, case))

    files = "segcross gridfill"
    row(files, "File not found.", "no input.txt",
        lambda p: reported(p, io, "File not found."))
    row("segcross", "File not found.", "current directory removed",
        lambda p: reported(p, io, "File not found.", remove_workdir=True))
    row("gridfill", "Invalid filename.", "current directory removed",
        lambda p: reported(p, io, "Invalid filename.", remove_workdir=True))
    row(files, "Invalid filename.", "input.txt a link to itself",
        lambda p: reported(p, io, "Invalid filename.", setup=link_loop("input.txt")))
    row(files, "File access denied.", "input.txt a directory",
        lambda p: reported(p, io, "File access denied.",
                           setup=lambda d: os.mkdir(os.path.join(d, "input.txt"))))
    # As root the mode alone would not stop the write: run as nobody.
    row(files, "File access denied.", "output.txt read-only",
        lambda p: reported(p, io, "File access denied.", user=NOBODY if ROOT else None,
                           setup=steps(write("input.txt", b"1 1 1 1 -1\n"), read_only_output)))
    row(files, "Too many open files.", "ulimit -n",
        # One more than the standard handles: the first file fits, the second
        # not (and a sanitizer build's loader has one to load its libraries).
        lambda p: reported(p, io, "Too many open files.", wrapper=few_files(4),
                           setup=write("input.txt")))
    row(files, "Invalid numeric input.", "2147483648",
        lambda p: reported(p, io, "Invalid numeric input.",
                           setup=write("input.txt", b"1 1 2147483648 0 0 0 0 0\n")))
    row(files, "I/O error 32.", "output.txt a link to input.txt",
        lambda p: reported(p, io, "I/O error 32.",
                           setup=steps(write("input.txt"),
                                       lambda d: os.symlink("input.txt", os.path.join(d, "output.txt")))))
    row(files, "Disk full.", "ulimit -f",
        lambda p: reported(p, io, "Disk full.", file_size_limit=0,
                           setup=write("input.txt", b"2 2 3 3 3 3 1 -1 -1 1\n")))
    row(files, "I/O error N.", "input.txt a socket",
        lambda p: reported(p, io, "I/O error 1006.", setup=socket_named("input.txt")))
    row("gridfill", "Matrix size out of range.", "201 rows",
        lambda p: reported(p, "ERangeError", "Matrix size out of range.",
                           setup=write("input.txt", b"201 1\n")))

    if workdir:
        def lattice(name, why, *setups, **run):
            row("latticecross", name, why,
                lambda p: reported(p, io, name, setup=in_workdir(workdir, *setups), **run))
        numbers = write("input.txt", b"0 0 4 4 0 4 4 0\n")
        lattice("File not found.", "no input.txt in its directory")
        lattice("File access denied.", "input.txt a link",
                lambda d: os.symlink("/dev/null", os.path.join(d, "input.txt")))
        lattice("File access denied.", "input.txt over 1 MiB",
                # One byte more than the bound on what a run reads there.
                write("input.txt", b"0" * shared_directory_constant("kSharedInputLimit") + b"1"))
        lattice("Invalid numeric input.", "a sign before hexadecimal",
                write("input.txt", b"0 0 -$10 4 0 4 4 0\n"))
        lattice("I/O error 32.", "directory held over 3 s", numbers, holding_directory(workdir, HELD_PAST_THE_WAIT))
        lattice("Disk full.", "ulimit -f", numbers, file_size_limit=0)
        # One more than the standard handles: the directory it holds (and
        # the C++ library a test build may load at start) fit, input.txt not.
        lattice("Too many open files.", "ulimit -n", numbers, wrapper=few_files(4))
        lattice("I/O error 1011.", "input.txt under its owner's lease", numbers, input_leased)
    if absent_workdir:
        # A build for a directory that does not exist: the run goes on in the
        # directory it was started in.
        for name, why, files in [("Invalid filename.", "its directory missing, input.txt here",
                                  {"input.txt": b"0 0 2 2 0 0 2 2"}),
                                 ("File not found.", "its directory missing, no input.txt here", {})]:
            case = reported("latticecross", io, name, files=files)
            case.name = "latticecross: %s (%s)" % (name, why)
            table.append(("latticecross", name, case, absent_workdir))

    console = "trikind primesplit"
    row("trikind", "Invalid numeric input.", "1,5",
        lambda p: reported(p, io, "Invalid numeric input.", stdin=b"0 0 1,5 0 0 3\n\n"))
    row("primesplit", "Invalid numeric input.", "99999999999",
        lambda p: reported(p, io, "Invalid numeric input.", stdin=b"99999999999"))
    row("trikind", "Floating point overflow.", "1e400",
        lambda p: reported(p, "EOverflow", "Floating point overflow.", stdin=b"1e400 0 0 0 0 0\n\n"))
    row(console, "Disk full.", "output on /dev/full",
        lambda p: reported(p, io, "Disk full.", stdin=b"0 0 3 0 0 4\n\n", stdout_path="/dev/full"))
    row(console, "I/O error 105.", "standard output closed",
        lambda p: reported(p, io, "I/O error 105.", stdin=b"0 0 3 0 0 4\n\n", closed=(1,)))
    row(console, "I/O error 1032.", "reader of the pipe gone",
        lambda p: reported(p, io, "I/O error 1032.", stdin=b"0 0 3 0 0 4\n\n",
                           stdout_closed_pipe=True))
    row(console, "I/O error N.", "standard input closed",
        lambda p: reported(p, io, "I/O error 1009.", closed=(0,)))

    empty_line = b"\r\n"
    row("quadroots", "Runtime error 106", "1,5",
        lambda p: said("Runtime error 106",
                       Case("", stdin=b"1,5 0 -4\n\n", stdout=runtime_error(106, empty_line), exit=106)))
    row("quadroots", "Runtime error 205", "1e400",
        lambda p: said("Runtime error 205",
                       Case("", stdin=b"1e400 0 -4\n\n", stdout=runtime_error(205, empty_line), exit=205)))

    every = "segcross gridfill latticecross trikind primesplit quadroots"
    # --each: a record past 1 MiB fails alone, its report in its "!" line.
    row(every, "Input line too long.", "--each, a line of 1 MiB and 1 byte",
        lambda p: said("Input line too long.", Case(
            "", args=["--each"], stdin=b"7" * (1024 * 1024 + 1) + b"\n",
            stdout=Pattern(b"!107\tRuntime error 107 at [0-9A-F]{8}\r\n" if p == "quadroots" else
                           b"!1\tException EInOutError in module " + p.encode()
                           + b" at [0-9A-F]{8}\\.\tInput line too long\\.\r\n"),
            exit=1)))
    # --each --strict: a record with a number more than one input holds.
    row(every, "Wrong count of numbers.", "--each --strict, one number too many",
        lambda p: said("Wrong count of numbers.", Case(
            "", args=["--each", "--strict"], stdin=b"1 2 3 4 5 6 7 8 9 10 11 12 13\n",
            stdout=Pattern(b"!108\tRuntime error 108 at [0-9A-F]{8}\r\n" if p == "quadroots" else
                           b"!1\tException EInOutError in module " + p.encode()
                           + b" at [0-9A-F]{8}\\.\tWrong count of numbers\\.\r\n"),
            exit=1)))
    strict_alone = "<program>: --strict goes only with --each. Try '<program> --help'."
    row(every, strict_alone, "--strict",
        lambda p: said(strict_alone, Case("", args=["--strict"], exit=2, stderr=(
            "%s: --strict goes only with --each. Try '%s --help'.\n" % (p, p)).encode())))
    usage = "<program>: unknown argument '-h'. Try '<program> --help'."
    unwritable = "<program>: cannot write to standard output"
    row(every, usage, "-h",
        lambda p: said(usage, Case("", args=["-h"], exit=2,
                       stderr=("%s: unknown argument '-h'. Try '%s --help'.\n" % (p, p)).encode())))
    row(every, unwritable, "--help to /dev/full",
        lambda p: said(unwritable, Case("", args=["--help"], stdout_path="/dev/full", exit=1,
                       stderr=("%s: cannot write to standard output\n" % p).encode())))
    return table


# ---- the pages ----

def squeezed(text):
    return re.sub(r"\s+", " ", text.strip())


def named(page_name, report):
    """True when `report` is the one that a page's `page_name` names."""
    pattern = re.escape(squeezed(page_name)).replace(r"error\ N", r"error\ [0-9]+")
    return re.fullmatch(pattern, squeezed(report)) is not None


def table_rows(text, heading):
    """The rows of the first table under `heading`: (line number, cells)."""
    lines = text.splitlines()
    try:
        start = lines.index(heading)
    except ValueError:
        sys.exit("no section %r" % heading)
    rows = []
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("## "):
            break
        if line.startswith("|"):
            if rows and not line.strip("|- "):
                continue  # the header's rule
            rows.append((number, [cell.strip() for cell in line.strip().strip("|").split("|")]))
        elif rows:
            break
    if len(rows) < 2:
        sys.exit("%s: no table" % heading)
    return rows[1:]


def code_spans(cell):
    return re.findall(r"`([^`]+)`", cell)


def table_pairs(path, heading):
    """{(report, program): line} from a troubleshooting table."""
    with open(path, encoding="utf-8") as handle:
        rows = table_rows(handle.read(), heading)
    pairs = {}
    for number, cells in rows:
        if len(cells) < 4:
            sys.exit("%s:%d: a troubleshooting row has report, programs, meaning, what to do" %
                     (path, number))
        reports, programs = code_spans(cells[0]), code_spans(cells[1])
        if not reports or not programs:
            sys.exit("%s:%d: no report or no program in backticks" % (path, number))
        for report in reports:
            for program in programs:
                pairs[(report.replace("<program>", program), program)] = number
    return pairs


ROFF = {r"\-": "-", r"\e": "\\", r"\(aq": "'", r"\(dq": '"', r"\fB": "", r"\fI": "", r"\fR": "",
        r"\fP": "", r"\&": "", r"\ ": " "}


def unroff(text):
    return re.sub(r"\\(\(..|f.|.)", lambda m: ROFF.get(m.group(0), m.group(0)), text)


def manual_tags(path):
    """The tags of the tagged paragraphs in DIAGNOSTICS: {report: line}."""
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().splitlines()
    tags, inside = {}, False
    for number, line in enumerate(lines, 1):
        if line.startswith(".SH"):
            inside = line.split(None, 1)[1:] == ["DIAGNOSTICS"]
        elif inside and line == ".TP" and number < len(lines):
            tag = lines[number]
            match = re.fullmatch(r'\.B "(.*)"', tag) or re.fullmatch(r"\.B (.*)", tag)
            if not match:
                sys.exit("%s:%d: a DIAGNOSTICS tag that is not one .B report: %s" % (path, number + 1, tag))
            tags[unroff(match.group(1))] = number + 1
    return tags


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("readme")
    parser.add_argument("windows_readme")
    parser.add_argument("manual_dir")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=EXECUTABLE")
    parser.add_argument("--workdir", default="", help="latticecross's working directory")
    parser.add_argument("--absent-workdir", default="",
                        help="a latticecross built for a directory that does not exist")
    options = parser.parse_args()
    executables = dict(pair.split("=", 1) for pair in options.program)

    problems, printed = [], set()
    for entry in provocations(options.workdir, options.absent_workdir):
        program, name, case = entry[:3]
        executable = entry[3] if len(entry) > 3 else executables[program]
        reason = blackbox.skip_reason(case, "diagnostics", False)
        if reason:
            print("SKIP %s (%s)" % (case.name, reason))
        else:
            outcome = blackbox.run_case(os.path.abspath(executable), case,
                                        {})
            if outcome.skipped:
                print("SKIP %s (%s)" % (case.name, outcome.skipped))
            elif outcome.problems:
                problems += ["%s: %s" % (case.name, problem) for problem in outcome.problems]
        # A skipped provocation still names its report: the page is held
        # against the others of its kind.
        printed.add((name.replace("<program>", program), program))

    readme = table_pairs(options.readme, "## Troubleshooting")
    for report, program in sorted(printed):
        if (report, program) not in readme:
            problems.append("README: no troubleshooting row names %r from %s" % (report, program))
    for (report, program), number in sorted(readme.items()):
        if (report, program) not in printed:
            problems.append("README:%d: %r from %s is provoked by no test here" % (number, report, program))

    for program in sorted({program for _, program in printed}):
        page = os.path.join(options.manual_dir, program + ".1")
        tags = manual_tags(page)
        own = {report for report, p in printed if p == program}
        for report in sorted(own - set(tags)):
            problems.append("%s: DIAGNOSTICS has no tagged paragraph for %r" % (page, report))
        for tag in sorted(set(tags) - own):
            problems.append("%s:%d: DIAGNOSTICS tag %r is no report that %s gave here" %
                            (page, tags[tag], tag, program))

    windows = table_pairs(options.windows_readme, "## Troubleshooting")
    for (report, program), number in sorted(windows.items()):
        if (report, program) not in readme:
            problems.append("%s:%d: %r from %s is in no row of README's table" %
                            (options.windows_readme, number, report, program))

    for problem in problems:
        print("FAIL " + problem)
    print("%d provocations, %d README pairs, %d Windows README pairs: %s" %
          (len(printed), len(readme), len(windows), "FAILED" if problems else "all held"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
