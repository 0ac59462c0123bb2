#!/usr/bin/env python3
"""--each against single runs: every record's answer, report and exit code.

usage: each_differential.py BUILD [--emulator "CMD ARGS"] [--count N]
                            [--seed S] [--jobs J]

For each program, N generated inputs (differential.py's generators, each
put on one line) with failing ones mixed in are fed to one run of the
program with --each, their line ends LF or CR LF at random. The output is
split into one unit per record by the framing alone (split_units, which
knows no program), and every unit is compared with what a single run of
that record gives: its answer (standard output, or output.txt), or its exit
code and report, byte for byte, code location included. The programs run
under the emulator when one is given. Before that, each program must show
its first answer while its standard input is still open (streaming).
"""
import argparse
import concurrent.futures
import itertools
import os
import random
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import differential
import lost_run

PROGRAMS = ["segcross", "latticecross", "trikind", "quadroots", "gridfill", "primesplit"]
FILE_PROGRAMS = ("segcross", "gridfill", "latticecross")
REPORTS_ON_STDOUT = ("latticecross", "quadroots")
# Records that fail in every program, mixed in among the generated ones.
FAILING = [b"1x", b"--1", b"$", b"\xff\xfe\x80", b"0 0 1.5.5", b"+", b"12abc 3"]


# ---------------------------------------------------------------- framing

def split_units(output: bytes) -> list:
    """The answers of an --each run, one unit per record: ("answer", bytes)
    or ("failure", exit code, [report lines]). Knows the framing only."""
    lines = output.split(b"\r\n")
    if lines[-1] != b"":
        raise ValueError("the output does not end with a line end: %r" % lines[-1][-80:])
    lines.pop()
    units, at = [], 0
    while at < len(lines):
        line = lines[at]
        if line.startswith(b"#"):
            count = int(line[1:])
            units.append(("answer", b"".join(answer + b"\r\n" for answer in lines[at + 1:at + 1 + count])))
            at += 1 + count
        elif line.startswith(b"!"):
            code, *report = line[1:].split(b"\t")
            units.append(("failure", int(code), report))
            at += 1
        else:
            units.append(("answer", line + b"\r\n"))
            at += 1
    return units


def single_run_unit(program: str, result) -> tuple:
    """What --each should give for a record, from a single run's
    (stdout, stderr, exit code, output.txt)."""
    stdout, stderr, code, written = result
    if program == "quadroots" and stdout.startswith(b"\r\n"):
        stdout = stdout[2:]  # the empty line it writes first
    if code != 0:
        report = stdout if program in REPORTS_ON_STDOUT else stderr
        lines = [line.removesuffix(b"\r") for line in report.split(b"\n")]
        return ("failure", code, [line for line in lines if line])
    answer = written if program in FILE_PROGRAMS else stdout
    return ("answer", answer if answer.endswith(b"\r\n") or answer == b"" else answer + b"\r\n")


# ---------------------------------------------------------------- records

def records_for(program: str, count: int, seed: int) -> list:
    """One line each: the generated inputs with their line breaks made blanks,
    a failing record every ninth. A row that holds a Ctrl-Z is a record like
    any other: it ends that record's input as it ends a single run's."""
    rng = random.Random(seed)
    fixtures = [b"0 0 2 2 0 2 x 0", b"0 0 2 2 0 2 2147483648 0"]
    generated = {
        "segcross": lambda: differential.segment_inputs(rng, count, fixtures),
        "latticecross": lambda: differential.segment_inputs(rng, count, fixtures),
        "trikind": lambda: differential.trikind_inputs(rng, count),
        "quadroots": lambda: differential.quadroots_inputs(rng, count),
        "gridfill": lambda: differential.gridfill_inputs(rng, count),
        "primesplit": lambda: differential.primesplit_inputs(rng, count),
    }[program]()
    records = []
    for index, row in enumerate(generated):
        row = row.replace(b"\r\n", b" ").replace(b"\n", b" ")
        records.append(rng.choice(FAILING) if index % 9 == 8 else row)
    # An empty record, and one of blanks only.
    return records[:len(records) // 2] + [b"", b" \t "] + records[len(records) // 2:]


def each_input(records: list, seed: int) -> bytes:
    rng = random.Random(seed)
    ends = [rng.choice([b"\n", b"\r\n"]) for _ in records]
    ends[-1] = rng.choice([b"", b"\n", b"\r\n"])  # a last line without a line end is a record
    return b"".join(record + end for record, end in zip(records, ends))


# ---------------------------------------------------------------- runs

class Build:
    def __init__(self, root, emulator):
        self.root = root
        self.emulator = emulator
        self.emulated = bool(emulator)
        self.workdirs = differential.Build(root, emulator)

    def executable(self, program: str) -> str:
        relative = ("tests/programs/latticecross_test_workdir/latticecross" if program == "latticecross"
                    else "%s/%s" % (program, program))
        path = os.path.abspath(os.path.join(self.root, relative))
        return path + ".exe" if os.path.exists(path + ".exe") else path

    def command(self, program: str, *arguments) -> list:
        return self.emulator + [self.executable(program), *arguments]


def run_retrying(what: str, run, emulated: bool):
    """Runs `run()` (a CompletedProcess and whether a file changed); once more
    when the emulator lost it (lost_run.py)."""

    def lost(ran):
        result, touched = ran
        return result.stderr if emulated and lost_run.lost_to_emulator(
            result.returncode, result.stdout, result.stderr, touched) else None

    ran = lost_run.run_once_more_if_lost(run, what, lost)
    if lost(ran) is not None:
        raise RuntimeError("%s: lost twice" % what)
    return ran[0]


# Each thread of single runs works in a directory of its own, made once.
places = threading.local()


def run_directory() -> str:
    if not hasattr(places, "directory"):
        places.directory = tempfile.mkdtemp(prefix="each-differential-")
        made_directories.append(places.directory)
    return places.directory


made_directories = []


def single_run(build: Build, program: str, record: bytes) -> tuple:
    """(stdout, stderr, exit code, output.txt) of one run on `record`."""
    directory = run_directory()
    place = directory
    stdin = record + b"\r\n"
    if program == "latticecross":
        place = build.workdirs.latticecross_workdir()
        os.makedirs(place, exist_ok=True)
    if program in FILE_PROGRAMS:
        for name in ("input.txt", "output.txt"):
            if os.path.exists(os.path.join(place, name)):
                os.remove(os.path.join(place, name))
        with open(os.path.join(place, "input.txt"), "wb") as handle:
            handle.write(record + b"\r\n")
        stdin = b""

    def run():
        before = sorted(os.listdir(place))
        result = subprocess.run(build.command(program), input=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=directory, timeout=120)
        return result, sorted(os.listdir(place)) != before

    result = run_retrying("%s on %r" % (program, record[:60]), run, build.emulated)
    written = None
    if program in FILE_PROGRAMS and os.path.exists(os.path.join(place, "output.txt")):
        with open(os.path.join(place, "output.txt"), "rb") as handle:
            written = handle.read()
    return (result.stdout, result.stderr, result.returncode, written)


def each_run(build: Build, program: str, stdin: bytes) -> subprocess.CompletedProcess:
    directory = tempfile.mkdtemp(prefix="each-differential-")
    try:
        def run():
            result = subprocess.run(build.command(program, "--each"), input=stdin,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=directory,
                                    timeout=600)
            return result, bool(os.listdir(directory))

        return run_retrying("%s --each" % program, run, build.emulated)
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def compare(build: Build, program: str, count: int, seed: int, jobs: int) -> list:
    records = records_for(program, count, seed)
    result = each_run(build, program, each_input(records, seed))
    problems = []
    try:
        units = split_units(result.stdout)
    except ValueError as error:
        return ["%s --each: %s" % (program, error)]
    if len(units) != len(records):
        problems.append("%s --each: %d units for %d records" % (program, len(units), len(records)))
    if result.stderr:
        problems.append("%s --each wrote to standard error: %r" % (program, result.stderr[:300]))
    failures = [unit[1] for unit in units if unit[0] == "failure"]
    # Every record answered: 1 when some failed, 0 when none did.
    expected_exit = 1 if failures else 0
    if result.returncode != expected_exit:
        problems.append("%s --each: exit code %d for %d failed records of %d"
                        % (program, result.returncode, len(failures), len(units)))
    # latticecross's single runs share one working directory: one at a time.
    parallel = 1 if program == "latticecross" else jobs
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        singles = list(pool.map(lambda record: single_run(build, program, record), records))
    for record, unit, single in zip(records, units, singles):
        want = single_run_unit(program, single)
        if unit != want:
            problems.append("%s %r:\n  --each     %r\n  single run %r" % (program, record[:200], unit, want))
    return problems


# ---------------------------------------------------------------- streaming

def first_answer_while_input_open(build: Build, program: str, record: bytes) -> str:
    """None when the answer to one record arrives before standard input
    ends; otherwise what went wrong."""
    directory = tempfile.mkdtemp(prefix="each-streaming-")
    process = subprocess.Popen(build.command(program, "--each"), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=directory)
    try:
        process.stdin.write(record + b"\n")
        process.stdin.flush()
        got = b""
        deadline = time.monotonic() + 30
        while not got.endswith(b"\r\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([process.stdout], [], [], deadline - time.monotonic())
            if not ready:
                break
            piece = os.read(process.stdout.fileno(), 4096)
            if not piece:
                break
            got += piece
        if not got.endswith(b"\r\n"):
            return "%s --each: no answer while its input was open (got %r)" % (program, got)
        return None
    finally:
        process.stdin.close()
        process.stdout.read()
        process.stderr.read()
        process.wait(timeout=60)
        process.stdout.close()
        process.stderr.close()
        shutil.rmtree(directory, ignore_errors=True)


STREAMING_RECORDS = {"segcross": b"0 0 4 4 0 4 4 0", "latticecross": b"0 0 2 2 1 1 3 3",
                     "trikind": b"0 0 3 0 0 4", "quadroots": b"1 0 -4", "gridfill": b"1 1 5 5 -1",
                     "primesplit": b"84"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()
    build = Build(options.build, shlex.split(options.emulator))

    passed = failed = 0
    for program in PROGRAMS:
        problem = first_answer_while_input_open(build, program, STREAMING_RECORDS[program])
        if problem:
            print(problem)
            failed += 1
        else:
            passed += 1

    def timed_compare(program):
        start = time.monotonic()
        problems = compare(build, program, options.count, options.seed + PROGRAMS.index(program),
                           options.jobs)
        return program, problems, time.monotonic() - start

    # latticecross's single runs go one at a time: they run beside the
    # other programs' rather than after them.
    with concurrent.futures.ThreadPoolExecutor(max_workers=1) as beside:
        latticecross = beside.submit(timed_compare, "latticecross")
        results = (timed_compare(program) for program in PROGRAMS if program != "latticecross")
        last = (future.result() for future in [latticecross])
        for program, problems, seconds in itertools.chain(results, last):
            for problem in problems[:10]:
                print(problem)
            failed += len(problems)
            passed += 1 if not problems else 0
            print("%s: %d generated records against single runs, %d differ (%.0f s)"
                  % (program, options.count, len(problems), seconds), flush=True)
    for directory in made_directories:
        shutil.rmtree(directory, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
