#!/usr/bin/env python3
"""Runs of latticecross started together, as the members of its group would
start them; a wrapper of latticecross_cases.py's rows.

usage: concurrent_runs.py [--rounds N] [--members N] [--runs N] [--stagger S]
                          [--busy-ok] [--looping N] WORKDIR EXECUTABLE

Each round, MEMBERS members start at once (the k-th after k times STAGGER
seconds) and each runs EXECUTABLE RUNS times in a row. Every run must end
with an answer (exit 0, nothing on standard output) or, with --busy-ok,
with the report of I/O error 32 (the directory is in use); after each round
output.txt must be there. With --looping, N other members meanwhile run
EXECUTABLE in turns of their own (flock(1) around it), back to back,
until the round's members are done. Prints one line for each problem, nothing when
all held; exit 0 either way, so that the row shows what went wrong.
"""
import argparse
import os
import re
import subprocess
import sys
import threading
import time

BUSY = b"I/O error 32.\r\n"
SHARED_DIRECTORY_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common",
                                  "run", "shared_directory.h")


def shared_directory_constant(name):
    """A constant of the runs' shared directory, read from its header: the
    fixtures' timings and sizes are set against it, so a changed constant
    moves them along instead of leaving them on its wrong side."""
    with open(SHARED_DIRECTORY_H) as handle:
        found = re.search(r"inline constexpr [a-z ]+ %s = ([0-9 *]+);" % name, handle.read())
    assert found, "%s not found in %s" % (name, SHARED_DIRECTORY_H)
    value = 1
    for factor in found.group(1).split("*"):
        value *= int(factor)
    return value


# How long a run waits for its turn, in seconds. A fixture that must make a
# run give up holds the directory twice that; one that a run must wait out
# holds it a sixth of that.
TURN_WAIT = shared_directory_constant("kTurnWaitMilliseconds") / 1000
HELD_PAST_THE_WAIT = 2 * TURN_WAIT
HELD_WITHIN_THE_WAIT = TURN_WAIT / 6


def hold_directory(workdir, seconds):
    """Another member holds the directory's lock for `seconds`, as a run or
    flock(1) would: returns the holding process once it holds it."""
    holder = subprocess.Popen(
        [sys.executable, "-c",
         "import fcntl, os, sys, time\n"
         "lock = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)\n"
         "fcntl.flock(lock, fcntl.LOCK_EX)\n"
         "print('held', flush=True)\n"
         "time.sleep(float(sys.argv[2]))\n",
         workdir, str(seconds)],
        stdout=subprocess.PIPE)
    assert holder.stdout.readline() == b"held\n", "the directory's lock was not taken"
    return holder


def member(executable, delay, runs, busy_ok, problems):
    time.sleep(delay)
    for _ in range(runs):
        # The runs inherit every handle, as a shell's would: the turn of a
        # caller that started this script under flock(1) is theirs too.
        result = subprocess.run([executable], capture_output=True, timeout=60, check=False,
                                close_fds=False)
        if result.returncode == 0 and result.stdout == b"":
            continue
        if busy_ok and result.returncode == 1 and result.stdout.endswith(BUSY):
            continue
        problems.append("exit %d: %r" % (result.returncode, result.stdout))


# The documented recipe: one turn of the directory (flock(1)) around putting
# an input in place, the run, and reading its answer.
# Each turn lasts a while after the run (a member reading the answer at
# leisure), so that between two turns the directory is free only for the
# moment that passes from one holder to the next.
RECIPE = ('printf "4 0 0 0 2 0 6 0\\n" > .in.$$ && mv -f .in.$$ input.txt && "$0" && '
          'cat output.txt >/dev/null && sleep 0.1')


def looping_member(executable, workdir, done, problems):
    """A member whose turns follow each other without a pause, each one the
    documented recipe."""
    while not done.is_set():
        result = subprocess.run(["flock", workdir, "sh", "-c", RECIPE, executable], cwd=workdir,
                                capture_output=True, timeout=60, check=False)
        if result.returncode != 0:
            problems.append("a looping member's turn: exit %d: %r" % (result.returncode, result.stdout))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--members", type=int, default=1)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--stagger", type=float, default=0.0)
    parser.add_argument("--busy-ok", action="store_true")
    parser.add_argument("--looping", type=int, default=0)
    parser.add_argument("workdir")
    parser.add_argument("executable")
    given = parser.parse_args()
    problems = []
    for round_number in range(given.rounds):
        members = [threading.Thread(target=member, args=(given.executable, k * given.stagger,
                                                          given.runs, given.busy_ok, problems))
                   for k in range(given.members)]
        done = threading.Event()
        loopers = [threading.Thread(target=looping_member,
                                    args=(given.executable, given.workdir, done, problems))
                   for _ in range(given.looping)]
        for thread in loopers + members:
            thread.start()
        for thread in members:
            thread.join()
        done.set()
        for thread in loopers:
            thread.join()
        if not os.path.exists(os.path.join(given.workdir, "output.txt")):
            problems.append("output.txt missing after round %d" % (round_number + 1))
    for problem in problems[:10]:
        print(problem)
    if len(problems) > 10:
        print("and %d more" % (len(problems) - 10))


if __name__ == "__main__":
    main()
