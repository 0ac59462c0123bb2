#!/usr/bin/env python3
"""Many inputs: --each against one process per input, primesplit against GNU
factor, and --each's peak memory as the records grow.

usage: bench/many_inputs.py BUILD_DIR [--records N] [--loop N] [--repeat R]
                            [--one-machine N] [--engines N]

Everything is measured in this one run, so the figures compare under the
same load; the run prints the date, the load average, the cores, and the
rate of a loop that starts /bin/true once per input, the floor of any
process-per-input way, so that a reader can scale the figures to another
machine.

- For every program, N seeded records (default 100,000) answered by one run
  of --each, against the loop of single runs that a user without --each
  writes (a shell loop: one process per input; for segcross and gridfill
  through input.txt, for latticecross in one flock turn each), timed on
  fewer inputs (--loop, default 1,000) and given as inputs per second.
- primesplit --each against `factor` (GNU coreutils) on the same 100,000
  random integers up to 2^31 - 1: R alternating runs of each (default 5),
  medians, and their ratio.
- The peak resident memory of primesplit --each on 10^4, 10^5 and 10^6
  records.
- With --one-machine N: docs/many-inputs.md's one-machine recipes (split
  and xargs -P; GNU parallel's --pipepart -a FILE --block -1 -k) on the
  numbers 1 to N, against one --each process, parallel from a pipe, and the
  machine's limit (a run a core on pieces cut beforehand), R alternating
  runs of each, medians.
- With --engines N: the several-machines and Slurm recipes on N numbers,
  on the engines the tests start (bench/recipes.sh: two sshd on loopback,
  a single-node Slurm; root only), and a Slurm task's start cost.
"""
import argparse
import datetime
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = ["segcross", "gridfill", "latticecross", "trikind", "primesplit", "quadroots"]


def records(program, count, rng):
    rows = []
    for _ in range(count):
        if program in ("segcross", "latticecross"):
            rows.append(" ".join(str(rng.randint(-1000, 1000)) for _ in range(8)))
        elif program == "trikind":
            rows.append(" ".join(str(rng.randint(-100, 100)) for _ in range(6)))
        elif program == "primesplit":
            rows.append(str(rng.randint(0, 2**31 - 1)))
        elif program == "quadroots":
            rows.append(" ".join(str(rng.randint(-10, 10)) for _ in range(3)))
        else:
            a, b, c, d = (rng.randint(1, 9) for _ in range(4))
            rows.append("2 2 %d %d %d %d %d -1 -1 %d" % (a + b, c + d, a + c, b + d, a, d))
    return "".join(row + "\n" for row in rows).encode()


def timed(command, stdin=b"", cwd=None, shell=False):
    """Wall seconds of one run of `command`, and its peak resident kilobytes
    (with this process's own before the exec)."""
    with tempfile.TemporaryFile() as given:
        given.write(stdin)
        given.seek(0)
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=given, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, cwd=cwd, shell=shell)
        _, _, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = 0
    return elapsed, usage.ru_maxrss


def loop_command(program, executable, workdir):
    """The shell loop of one process per input, reading inputs from stdin."""
    if program in ("trikind", "quadroots"):
        return 'while read -r line; do printf "%%s\\n\\n" "$line" | %s; done' % executable
    if program == "primesplit":
        return 'while read -r n; do printf %%s "$n" | %s && echo; done' % executable
    if program == "latticecross":
        return ('while read -r line; do flock %s sh -c \'cd "$0" && echo "$1" > .in.$$ && '
                'mv -f .in.$$ input.txt && "$2" && cat output.txt\' %s "$line" %s; done'
                % (workdir, workdir, executable))
    return 'while read -r line; do echo "$line" > input.txt && %s && cat output.txt; done' % executable


def latticecross_workdir(build):
    source = os.path.join(build, "tests/programs/latticecross_test_workdir-work_directory.cpp")
    with open(source) as handle:
        return re.search(r'"(/[^"]*)"', handle.read()).group(1)


def one_machine(executable, count, repeat, scratch):
    """The one-machine recipe against one --each process on `seq 1 COUNT`."""
    if not shutil.which("parallel"):
        print("one machine: needs GNU parallel")
        return
    path = os.path.join(scratch, "numbers.txt")
    with open(path, "w") as handle:
        subprocess.run(["seq", "1", str(count)], stdout=handle, check=True)
    bin_dir = os.path.join(scratch, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    link = os.path.join(bin_dir, "primesplit")
    if not os.path.exists(link):
        os.symlink(executable, link)
    command = "'primesplit --each || [ $? -eq 1 ]'"
    recipe = ("rm -rf pieces answers && mkdir pieces answers"
              " && split -n \"l/$(( $(nproc) * 8 ))\" numbers.txt pieces/"
              " && (cd pieces && ls | xargs -P \"$(nproc)\" -n 1 sh -c"
              " 'primesplit --each < \"$1\" > \"../answers/$1\" || [ $? -eq 1 ]' sh)"
              " && cat answers/*")
    # The machine's own limit: one run per core on pieces cut beforehand,
    # nothing started or copied but the runs.
    cores = os.cpu_count()
    subprocess.run("rm -rf cut cut.answers && mkdir cut cut.answers"
                   " && split -n l/%d numbers.txt cut/" % cores, shell=True, cwd=scratch, check=True)
    limit = ("for f in $(ls cut); do primesplit --each < cut/$f > cut.answers/$f & done; wait;"
             " cat cut.answers/*")
    ways = [
        ("one --each process", "primesplit --each < numbers.txt"),
        ("split -n l/(8 a core) | xargs -P (the recipe)", recipe),
        ("parallel --pipepart -a FILE --block -1 -k", "parallel --pipepart -a numbers.txt --block -1 -k " + command),
        ("parallel --pipe --block 10M -k", "parallel --pipe --block 10M -k " + command + " < numbers.txt"),
        ("a run a core on pieces cut before (the limit)", limit),
    ]
    environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    # Wall time, and processor time (the command's and all it waited for):
    # under load the wall time says what the machine gave, the processor
    # time what the way costs.
    times = {name: [] for name, _ in ways}
    processor = {name: [] for name, _ in ways}
    for _ in range(repeat):
        for name, shell_command in ways:
            start = time.perf_counter()
            process = subprocess.Popen(["sh", "-c", "(%s) > answers.txt" % shell_command], cwd=scratch,
                                       env=environment)
            _, status, usage = os.wait4(process.pid, 0)
            times[name].append(time.perf_counter() - start)
            processor[name].append(usage.ru_utime + usage.ru_stime)
            if status != 0:
                raise SystemExit("one machine: %s failed (status %d)" % (name, status))
            with open(os.path.join(scratch, "answers.txt"), "rb") as handle:
                answers = handle.read()
            if name == ways[0][0]:
                expected = answers
            elif answers != expected:
                raise SystemExit("one machine: %s gave other answers than one run" % name)
    print("one machine, seq 1 %d, %d cores, medians of %d (load average %s):" % (
        count, os.cpu_count(), repeat, " ".join(f"{v:.2f}" for v in os.getloadavg())))
    print("  %-48s %9s %7s %13s" % ("", "wall", "ratio", "processor"))
    single = statistics.median(times[ways[0][0]])
    for name, _ in ways:
        median = statistics.median(times[name])
        print("  %-48s %7.2f s %6.2fx %11.2f s" % (name, median, single / median,
                                                   statistics.median(processor[name])))
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--loop", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--one-machine", type=int, default=0)
    parser.add_argument("--engines", type=int, default=0)
    parser.add_argument("--only-recipes", action="store_true",
                        help="skip the figures above the recipes'")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    executables = {program: os.path.join(build, program, program) for program in PROGRAMS}
    executables["latticecross"] = os.path.join(build, "tests/programs/latticecross_test_workdir/latticecross")
    workdir = latticecross_workdir(build)
    os.makedirs(workdir, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="many-inputs-")
    try:
        print("date %s, load average %s, %d cores" % (
            datetime.date.today().isoformat(), " ".join(f"{v:.2f}" for v in os.getloadavg()),
            os.cpu_count()))
        if options.one_machine:
            one_machine(executables["primesplit"], options.one_machine, options.repeat, scratch)
        if options.engines:
            subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "recipes.sh"),
                            build, str(options.engines)], check=True)
        if options.only_recipes:
            return 0
        lines = b"x\n" * options.loop
        seconds, _ = timed(["sh", "-c", "while read -r line; do /bin/true; done"], lines)
        print("/bin/true once per input: %.0f inputs/s" % (options.loop / seconds))
        print()
        print("%-13s %14s %14s %8s" % ("program", "--each /s", "loop /s", "ratio"))
        for program in PROGRAMS:
            rng = random.Random(PROGRAMS.index(program))
            each_seconds, _ = timed([executables[program], "--each"],
                                    records(program, options.records, rng))
            loop_seconds, _ = timed(["sh", "-c", loop_command(program, executables[program], workdir)],
                                    records(program, options.loop, rng), cwd=scratch)
            each_rate, loop_rate = options.records / each_seconds, options.loop / loop_seconds
            print("%-13s %14.0f %14.0f %7.0fx" % (program, each_rate, loop_rate, each_rate / loop_rate))
        print()
        if shutil.which("factor"):
            rng = random.Random(2026)
            numbers = "".join("%d\n" % rng.randint(0, 2**31 - 1) for _ in range(100000)).encode()
            ours, theirs = [], []
            for _ in range(options.repeat):
                ours.append(timed([executables["primesplit"], "--each"], numbers)[0])
                theirs.append(timed(["factor"], numbers)[0])
            print("100,000 integers below 2^31: primesplit --each %.3f s, factor %.3f s (medians of %d),"
                  " ratio %.2f" % (statistics.median(ours), statistics.median(theirs), options.repeat,
                                   statistics.median(ours) / statistics.median(theirs)))
        # The peak of the program alone: a process started from this one
        # would count this one's memory from before its exec, so GNU time
        # (package time) starts it and reports it.
        if not os.path.exists("/usr/bin/time"):
            print("peak memory: needs GNU time (/usr/bin/time, package time)")
            return 0
        for count in (10**4, 10**5, 10**6):
            rng = random.Random(count)
            path = os.path.join(scratch, "records.txt")
            with open(path, "wb") as handle:
                handle.write(records("primesplit", count, rng))
            with open(path, "rb") as given:
                report = subprocess.run(["/usr/bin/time", "-f", "%e %M", executables["primesplit"], "--each"],
                                        stdin=given, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        check=True).stderr.decode().split()
            print("primesplit --each, %8d records: %s s, peak resident memory %s KiB"
                  % (count, report[-2], report[-1]))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
