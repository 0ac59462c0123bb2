#!/usr/bin/env python3
"""Runs the six programs on seeded generated inputs in two builds and compares
everything a run leaves: standard output, standard error, exit code and the
files it writes. The report's code location is masked.

usage: differential.py REFERENCE_BUILD OTHER_BUILD [--emulator "CMD ARGS"]
                       [--count N] [--seed S] [--jobs J]

The other build's programs run under the emulator when one is given (a
cross build under qemu, a Windows build under wine). Each program gets N
inputs (default 1000): fixed rows that once told a wrong port apart or that
end in a report, then generated groups. A Windows program's reports name its
file with ".exe": that is the one difference allowed beside the location.
A run that the emulator loses (lost_run.py) is run once more, and said so;
lost again, or differing in any other way, the row fails.
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import lost_run

LOCATION = re.compile(rb"at [0-9A-F]{8}")
WINDOWS_MODULE = re.compile(rb"(in module [^ ]+)\.exe( at )")
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def masked(data):
    return LOCATION.sub(b"at ########", WINDOWS_MODULE.sub(rb"\1\2", data))


# ---------------------------------------------------------------- generators

def full_range_ints(rng, count):
    return [rng.randint(INT32_MIN, INT32_MAX) for _ in range(count)]


def segment_inputs(rng, count, fixtures):
    """Eight integers: full-range pairs, small grids (collinear, touching,
    overlapping cases) and near-parallel long segments."""
    rows = list(fixtures)
    while len(rows) < count:
        kind = len(rows) % 4
        if kind == 0:
            numbers = full_range_ints(rng, 8)
        elif kind == 1:
            numbers = [rng.randint(-4, 4) for _ in range(8)]
        elif kind == 2:
            # Segments on one line through the origin, far out.
            dx, dy = rng.randint(-50000, 50000), rng.randint(-50000, 50000)
            ks = [rng.randint(-40000, 40000) for _ in range(4)]
            numbers = []
            for k in ks:
                numbers += [max(INT32_MIN, min(INT32_MAX, k * dx)), max(INT32_MIN, min(INT32_MAX, k * dy))]
        else:
            # Nearly parallel long segments.
            x1, y1 = rng.randint(-2**30, 2**30), rng.randint(-2**30, 2**30)
            dx, dy = rng.randint(-2**30, 2**30), rng.randint(-2**30, 2**30)
            off = rng.randint(-3, 3)
            numbers = [x1, y1, x1 + dx, y1 + dy, x1 + off, y1 - off, x1 + dx + rng.randint(-2, 2), y1 + dy]
            numbers = [max(INT32_MIN, min(INT32_MAX, v)) for v in numbers]
        rows.append(" ".join(str(v) for v in numbers).encode())
    return rows


def long_token(rng):
    """A real token of 20 or more digits, sometimes with a huge or tiny exponent."""
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(20, 40)))
    point = rng.randint(0, len(digits))
    token = digits[:point] + "." + digits[point:]
    if rng.random() < 0.5:
        token += "e%d" % rng.choice([rng.randint(-4980, -4900), rng.randint(4900, 4960),
                                     rng.randint(-330, -290), rng.randint(290, 320),
                                     rng.randint(-40, 40)])
    return ("-" if rng.random() < 0.3 else "") + token


def trikind_inputs(rng, count):
    rows = [b"38334 835296 4295021709790 9240765049141 3983992759723 -1851722104637",
            # Reports: a token beyond the extended range, a malformed one.
            b"0 0 1e5000 0 0 1", b"0 0 4 0 0 3x"]
    while len(rows) < count:
        kind = len(rows) % 3
        if kind == 0:
            # Near right angles with large integer coordinates: a corner, a
            # side (p, q) and the perpendicular side (-q, p) times k, nudged.
            scale = rng.choice([10**6, 10**9, 10**12, 2**40])
            ax, ay = rng.randint(-scale, scale), rng.randint(-scale, scale)
            p, q = rng.randint(1, scale), rng.randint(1, scale)
            k = rng.randint(1, 4)
            points = [(ax, ay), (ax + p, ay + q), (ax - k * q + rng.randint(-2, 2), ay + k * p + rng.randint(-2, 2))]
            rng.shuffle(points)
            numbers = [str(v) for point in points for v in point]
        elif kind == 1:
            numbers = [long_token(rng) for _ in range(6)]
        else:
            numbers = [str(rng.randint(-10**rng.randint(1, 15), 10**rng.randint(1, 15))) for _ in range(6)]
        rows.append(" ".join(numbers).encode())
    return rows


def quadroots_inputs(rng, count):
    rows = [b"48 8294090784965.069 327.738960117",
            # Run-time error reports: overflow at the read, a malformed token.
            b"1 2 -1.2e4933", b"1 2,5 1",
            b"0 1 -9009727465311949.0000000001",
            b"1 -281474976710756 19807040628580158147221520384"]
    while len(rows) < count:
        kind = len(rows) % 3
        if kind == 0:
            # Near double roots: b = -2ar, c = ar^2, with the last digits moved.
            a = rng.randint(1, 10**rng.randint(1, 8))
            r = rng.randint(-10**rng.randint(1, 14), 10**rng.randint(1, 14))
            b = -2 * a * r
            c = a * r * r + rng.randint(-3, 3) * rng.choice([1, a, 10**rng.randint(0, 10)])
            numbers = [str(a), str(b), str(c)]
            if rng.random() < 0.3:
                # A decimal root: a = 1, b = -2r, c = r^2 with r = u.v.
                root = "%d.%d" % (rng.randint(0, 10**9), rng.randint(0, 10**9))
                numbers = ["1", "-" + str(2 * float(root)), repr(float(root) ** 2)]
        elif kind == 1:
            numbers = [long_token(rng) for _ in range(3)]
        else:
            numbers = ["%.*f" % (rng.randint(0, 12), rng.uniform(-1e6, 1e6)) for _ in range(3)]
            if rng.random() < 0.2:
                numbers[0] = "0"
        rows.append(" ".join(numbers).encode())
    return rows


def gridfill_inputs(rng, count):
    """Whole input files: matrices with unknown cells whose sums can be met,
    sums that cannot, known cells beyond the sums, the size limits, and
    reports. The numbers come in every integer form, over any lines."""
    rows = [b"2 2 3 3 3 3 1 -1 -1 1", b"2 2 1 1 1 1 -1 -1 -1 0", b"0 2 3 -1",
            b"1 1 5 5 3", b"2 3 $10 0x8 4 4 16 -2 -1 -1 -1 -1 -1",
            # Reports: a malformed number, one beyond 32 bits, no cells.
            b"2 2 1 1 1 1 -1 x -1 -1", b"1 1 2147483648 1 -1", b"3 3 1 1 1"]
    forms = [str, lambda v: ("$%X" % v) if v >= 0 else str(v), lambda v: ("0x%x" % v) if v >= 0 else str(v),
             lambda v: ("+%d" % v) if v >= 0 else str(v), lambda v: "00" + str(v) if v >= 0 else str(v)]
    while len(rows) < count:
        kind = len(rows) % 4
        if kind == 3:
            n, m = rng.choice([(200, 1), (1, 200), (126, 127), (rng.randint(10, 40), rng.randint(10, 40))])
        else:
            n, m = rng.randint(0, 7), rng.randint(0, 7)
        # A full matrix, its sums, then unknown cells.
        full = [[rng.choice([0, 1, 2, rng.randint(0, 1000), rng.randint(0, 10**6)]) for _ in range(m)]
                for _ in range(n)]
        row_sums = [sum(r) for r in full]
        col_sums = [sum(full[i][j] for i in range(n)) for j in range(m)]
        if kind == 1:
            # Sums the flow cannot meet, or that known cells already exceed.
            row_sums = [s + rng.randint(-3, 3) for s in row_sums]
            col_sums = [s + rng.randint(-3, 3) for s in col_sums]
        if kind == 2 and n and m:
            # Known negative cells and sums near the 32-bit range.
            i, j = rng.randrange(n), rng.randrange(m)
            full[i][j] = -rng.randint(2, 100)
            row_sums[i] = rng.choice([row_sums[i], 2**31 - 1])
        unknown = rng.random()
        cells = [-1 if rng.random() < unknown else v for r in full for v in r]
        numbers = [n, m] + row_sums + col_sums + cells
        form = rng.choice(forms)
        text = []
        for v in numbers:
            text.append(form(v) if v >= 0 or form is str else str(v))
            text.append(rng.choice([" ", " ", "\r\n", "\t", "  \n"]))
        rows.append("".join(text).encode())
    return rows


def primesplit_inputs(rng, count):
    """One integer each: full-range values, products of primes near the
    divisor's limit (46341), small composites, powers, the integer forms, and
    reports."""
    rows = [b"2147483647", b"2147395600", b"-2147483648", b"1", b"0", b"", b"$FFFFFFFF", b"0x1f",
            b"2147483648", b"abc", b"12 34", b"\x1a91"]
    # Composites with no factor below 128 that pass the strong test to two of
    # the three bases of --each's primality test (7 and 61; 2 and 7; 2 and
    # 61, twice): a build that drops the third base answers them as prime.
    rows += [b"79381", b"2269093", b"916327", b"2205967"]
    near_limit = [46337, 46349, 46327, 46309, 65521, 65519]
    while len(rows) < count:
        kind = len(rows) % 5
        if kind == 0:
            v = rng.randint(-2**31, 2**31 - 1)
        elif kind == 1:
            p, q = rng.choice(near_limit), rng.choice(near_limit)
            v = p * q if p * q < 2**31 else p * rng.randint(2, 46000)
        elif kind == 2:
            v = 1
            while True:
                factor = rng.choice([2, 3, 5, 7, 11, 13, 9973, rng.randint(2, 1000)])
                if v * factor >= 2**31:
                    break
                v *= factor
        elif kind == 3:
            v = rng.randint(0, 2**31 - 1)
            rows.append(rng.choice(["$%X", "0x%x", "+%d", "000%d", "x%x"]).__mod__(v).encode())
            continue
        else:
            rows.append(rng.choice([b"-", b"+", b"1.5", b"1e3", b"0x", b"4294967296", b"9" * 33,
                                    b"12abc", b"-2147483649"]))
            continue
        rows.append(str(v).encode())
    return rows


# ---------------------------------------------------------------- runs

def snapshot(place):
    """The names and contents of the files in a directory."""
    found = {}
    for name in sorted(os.listdir(place)):
        path = os.path.join(place, name)
        if os.path.isfile(path):
            with open(path, "rb") as handle:
                found[name] = handle.read()
        else:
            found[name] = None
    return found


def run_in_directory(command, directory, stdin, files, workdir=None, emulated=False):
    """Runs one program; returns everything the run leaves."""
    place = workdir or directory

    def attempt():
        """The run, and whether the emulator lost it."""
        for name in ("input.txt", "output.txt"):
            path = os.path.join(place, name)
            if os.path.exists(path):
                os.remove(path)
        for name, content in files.items():
            with open(os.path.join(place, name), "wb") as handle:
                handle.write(content)
        before = snapshot(place)
        result = subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=directory, timeout=120)
        return result, emulated and lost_run.lost_to_emulator(
            result.returncode, result.stdout, result.stderr, snapshot(place) != before)

    result, lost = lost_run.run_once_more_if_lost(
        attempt, "%s on %r" % (os.path.basename(command[-1]), stdin or files),
        lambda ran: ran[0].stderr if ran[1] else None)
    if lost:
        return ("lost twice", result.stderr, result.returncode, None)
    output = os.path.join(place, "output.txt")
    written = None
    if os.path.exists(output):
        with open(output, "rb") as handle:
            written = masked(handle.read())
    return (masked(result.stdout), masked(result.stderr), result.returncode, written)


class Build:
    def __init__(self, root, emulator):
        self.root = root
        self.emulator = emulator
        self.workdir = None

    def command(self, relative):
        path = os.path.abspath(os.path.join(self.root, relative))
        if os.path.exists(path + ".exe"):
            path += ".exe"  # a Windows build
        return self.emulator + [path]

    def latticecross_workdir(self):
        """Where the build made for the tests works: the directory that its
        black-box test fills, as the build registered that test."""
        if self.workdir is None:
            listing = subprocess.run(["ctest", "--test-dir", self.root, "--show-only=json-v1",
                                      "-R", r"^blackbox\.latticecross\.workdir$"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
            tests = json.loads(listing.stdout)["tests"]
            found = [argument.partition("=")[2] for test in tests for argument in test["command"]
                     if argument.startswith("workdir=")]
            if len(found) != 1:
                sys.exit("%s: no test names latticecross's working directory" % self.root)
            self.workdir = found[0]
        return self.workdir


def program_runs(name, inputs):
    """(stdin, files, relative executable, uses latticecross's workdir) per input."""
    runs = []
    for row in inputs:
        if name == "segcross":
            runs.append((b"", {"input.txt": row + b"\r\n"}, "segcross/segcross", False))
        elif name == "gridfill":
            runs.append((b"", {"input.txt": row}, "gridfill/gridfill", False))
        elif name == "latticecross":
            numbers = row.split()
            text = b" ".join(numbers[:4]) + b"\r\n" + b" ".join(numbers[4:]) + b"\r\n"
            runs.append((b"", {"input.txt": text},
                         "tests/programs/latticecross_test_workdir/latticecross", True))
        else:
            runs.append((row + b"\r\n\r\n", {}, name + "/" + name, False))
    return runs


def compare(name, inputs, reference, other, jobs):
    runs = program_runs(name, inputs)
    failures = []

    def one(build, index):
        stdin, files, executable, in_workdir = runs[index]
        directory = tempfile.mkdtemp(prefix="differential-")
        try:
            workdir = build.latticecross_workdir() if in_workdir else None
            if workdir:
                os.makedirs(workdir, exist_ok=True)
            return run_in_directory(build.command(executable), directory, stdin, files, workdir,
                                    emulated=bool(build.emulator))
        finally:
            shutil.rmtree(directory, ignore_errors=True)

    def all_runs(build, parallel):
        with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
            return list(pool.map(lambda i: one(build, i), range(len(runs))))

    if name == "latticecross" and reference.latticecross_workdir() != other.latticecross_workdir():
        # latticecross shares one working directory per build: its runs go
        # one at a time in each build, the two builds side by side.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            first, second = pool.submit(all_runs, reference, 1), pool.submit(all_runs, other, 1)
            first, second = first.result(), second.result()
    else:
        parallel = 1 if name == "latticecross" else jobs
        first, second = all_runs(reference, parallel), all_runs(other, parallel)
    for row, a, b in zip(inputs, first, second):
        if a != b:
            failures.append("%s %r:\n  reference %r\n  other     %r" % (name, row, a, b))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("other")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=20261216)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    reference = Build(options.reference, [])
    other = Build(options.other, shlex.split(options.emulator))
    segcross_fixtures = [b"1781393913 78279004 -694630040 353106935 501378423 179661918 -50111210 1519907652",
                         # Reports: a malformed token, one beyond 32 bits.
                         b"0 0 2 2 0 2 x 0", b"0 0 2 2 0 2 2147483648 0"]
    generated = {
        "segcross": segment_inputs(random.Random(options.seed), options.count, segcross_fixtures),
        "latticecross": segment_inputs(random.Random(options.seed + 1), options.count, segcross_fixtures),
        "trikind": trikind_inputs(random.Random(options.seed + 2), options.count),
        "quadroots": quadroots_inputs(random.Random(options.seed + 3), options.count),
        "gridfill": gridfill_inputs(random.Random(options.seed + 4), options.count),
        "primesplit": primesplit_inputs(random.Random(options.seed + 5), options.count),
    }
    passed = failed = 0
    for name, inputs in generated.items():
        start = time.monotonic()
        failures = compare(name, inputs, reference, other, options.jobs)
        for failure in failures[:10]:
            print(failure)
        failed += len(failures)
        passed += len(inputs) - len(failures)
        print("%s: %d inputs, %d differ (%.0f s)" % (name, len(inputs), len(failures),
                                                     time.monotonic() - start), flush=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
