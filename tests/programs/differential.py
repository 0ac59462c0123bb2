#!/usr/bin/env python3
"""Runs the programs that compute with reals on seeded generated inputs in two
builds and compares everything a run leaves: standard output, standard
error, exit code and the files it writes. The report's code location is
masked.

usage: differential.py REFERENCE_BUILD OTHER_BUILD [--emulator "CMD ARGS"]
                       [--count N] [--seed S] [--jobs J]

The other build's programs run under the emulator when one is given (an
aarch64 build under qemu-aarch64, a Windows build under wine). Each program
gets N inputs (default 1000): fixed rows that once told a wrong port apart or
that end in a report, then generated groups. A Windows program's reports name
its file with ".exe": that is the one difference allowed beside the location.
A run that wine loses (lost_run.py) is run once more, and said so; a row
that differs otherwise fails at once.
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


# ---------------------------------------------------------------- runs

def run_in_directory(command, directory, stdin, files, workdir=None):
    """Runs one program; returns everything the run leaves."""
    place = workdir or directory
    for attempt in range(2):
        for name in ("input.txt", "output.txt"):
            path = os.path.join(place, name)
            if os.path.exists(path):
                os.remove(path)
        for name, content in files.items():
            with open(os.path.join(place, name), "wb") as handle:
                handle.write(content)
        result = subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=directory, timeout=60)
        if attempt == 0 and lost_run.lost_to_wine(result.returncode, result.stdout, result.stderr):
            print(lost_run.describe("%s on %r" % (os.path.basename(command[-1]), stdin or files),
                                    result.stderr), flush=True)
            continue
        break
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
            return run_in_directory(build.command(executable), directory, stdin, files, workdir)
        finally:
            shutil.rmtree(directory, ignore_errors=True)

    # latticecross shares one working directory per build: its runs go one
    # at a time in each build, the two builds side by side.
    parallel = 1 if name == "latticecross" else jobs
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        first = list(pool.map(lambda i: one(reference, i), range(len(runs))))
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        second = list(pool.map(lambda i: one(other, i), range(len(runs))))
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
    }
    passed = failed = 0
    for name, inputs in generated.items():
        failures = compare(name, inputs, reference, other, options.jobs)
        for failure in failures[:10]:
            print(failure)
        failed += len(failures)
        passed += len(inputs) - len(failures)
        print("%s: %d inputs, %d differ" % (name, len(inputs), len(failures)), flush=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
