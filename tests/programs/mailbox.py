#!/usr/bin/env python3
"""Runs of latticecross at the same moment never tear an answer, and a
member who follows the program's help reads its own answer.

usage: mailbox.py EXECUTABLE WORKDIR [RUNS]

Two members use the shared working directory at once, each in a loop: put
its input in place (a new file renamed over input.txt), run, and read
output.txt. Every answer file they see, after a run that ended with exit 0,
must be one whole answer of the two inputs, never a mix of two answers.
A run that wine loses (lost_run.py) is run once more, and said so.

Then, on Linux, the two members take OWN_ROUNDS rounds each at once with
the commands that `latticecross --help` shows (the recipe README and the
manual page show too): write, rename, run and read in one turn of the
directory. Every answer each one reads must be the answer to its own input.
"""
import itertools
import os
import shlex
import shutil
import subprocess
import sys
import threading

import lost_run
import wine_skips

EMULATOR = shlex.split(os.environ.get("BLACKBOX_EMULATOR", ""))

# Two inputs whose answers differ in length, so that a torn answer shows.
INPUTS = {
    b"4 0 0 0 2 0 6 0": b"SEGMENT 2 0 4 0\r\n",
    b"0 0 4 4 0 4 4 0": b"POINT      2.00000000      2.00000000\r\n",
}


def member(executable, workdir, given, runs, seen, problems):
    staged = os.path.join(workdir, "staged-%d" % threading.get_ident())
    for _ in range(runs):
        with open(staged, "wb") as handle:
            handle.write(given)
        os.replace(staged, os.path.join(workdir, "input.txt"))
        result = lost_run.run_once_more_if_lost(
            lambda: subprocess.run([*EMULATOR, executable], capture_output=True, timeout=60,
                                   check=False), "latticecross")
        if result.returncode != 0:
            problems.append("exit %d: %r" % (result.returncode, result.stdout))
            continue
        with open(os.path.join(workdir, "output.txt"), "rb") as handle:
            answer = handle.read()
        if answer not in INPUTS.values():
            problems.append("torn answer %r" % answer)
        seen.add(answer)


OWN_ROUNDS = 15
HELP_INPUT = "0 0 4 4 0 4 4 0"  # the input in the commands that help shows


def recipe(executable):
    """The commands of the help's example, as one script for sh."""
    shown = subprocess.run([executable, "--help"], check=True, stdout=subprocess.PIPE)
    lines = shown.stdout.decode().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("  cd "))
    script = "\n".join(itertools.takewhile(str.strip, lines[start:]))
    assert HELP_INPUT in script and "flock" in script, script
    return script


def own_answers(executable, script, given, problems):
    path = os.path.dirname(os.path.abspath(executable)) + os.pathsep + os.environ["PATH"]
    mine = script.replace(HELP_INPUT, given.decode())
    for _ in range(OWN_ROUNDS):
        result = subprocess.run(["sh", "-c", mine], capture_output=True, timeout=60, check=False,
                                env=dict(os.environ, PATH=path))
        if result.returncode != 0:
            problems.append("exit %d: %r %r" % (result.returncode, result.stdout, result.stderr))
        elif result.stdout != INPUTS[given]:
            problems.append("for %r read %r, not its own answer" % (given, result.stdout))


def all_at_once(target, arguments):
    """Runs `target` once for each tuple of `arguments`, all at the same time,
    as members of the group would; returns when every one has ended."""
    members = [threading.Thread(target=target, args=args) for args in arguments]
    for thread in members:
        thread.start()
    for thread in members:
        thread.join()


def main() -> int:
    wine_skips.skip_whole_test()
    executable, workdir = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    problems, seen = [], set()
    all_at_once(member, [(executable, workdir, given, runs, seen, problems) for given in INPUTS])
    for problem in problems[:10]:
        print("FAIL " + problem)
    print("%d runs, %d problems, answers seen: %r" % (2 * runs, len(problems), sorted(seen)))
    if EMULATOR:
        print("own answers: not tried under an emulator, which runs only the program itself")
        return 1 if problems else 0
    script, own_problems = recipe(executable), []
    all_at_once(own_answers, [(executable, script, given, own_problems) for given in INPUTS])
    for problem in own_problems[:10]:
        print("FAIL " + problem)
    print("%d rounds with help's commands, %d problems" % (2 * OWN_ROUNDS, len(own_problems)))
    return 1 if problems or own_problems else 0


if __name__ == "__main__":
    sys.exit(main())
