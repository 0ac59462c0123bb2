#!/usr/bin/env python3
"""Runs of latticecross at the same moment never tear an answer.

usage: mailbox.py EXECUTABLE WORKDIR [RUNS]

Two members use the shared working directory at once, each in a loop: put
its input in place (a new file renamed over input.txt), run, and read
output.txt. Every answer file they see, after a run that ended with exit 0,
must be one whole answer of the two inputs, never a mix of two answers.
A run that wine loses (lost_run.py) is run once more, and said so.
"""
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
        result = subprocess.run([*EMULATOR, executable], capture_output=True, timeout=60,
                                check=False)
        if lost_run.lost_to_wine(result.returncode, result.stdout, result.stderr):
            print(lost_run.describe("latticecross", result.stderr), flush=True)
            result = subprocess.run([*EMULATOR, executable], capture_output=True, timeout=60,
                                    check=False)
        if result.returncode != 0:
            problems.append("exit %d: %r" % (result.returncode, result.stdout))
            continue
        with open(os.path.join(workdir, "output.txt"), "rb") as handle:
            answer = handle.read()
        if answer not in INPUTS.values():
            problems.append("torn answer %r" % answer)
        seen.add(answer)


def main() -> int:
    wine_skips.skip_whole_test()
    executable, workdir = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    problems, seen = [], set()
    members = [threading.Thread(target=member,
                                args=(executable, workdir, given, runs, seen, problems))
               for given in INPUTS]
    for thread in members:
        thread.start()
    for thread in members:
        thread.join()
    for problem in problems[:10]:
        print("FAIL " + problem)
    print("%d runs, %d problems, answers seen: %r" % (2 * runs, len(problems), sorted(seen)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
