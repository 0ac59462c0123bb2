#!/usr/bin/env python3
"""How an administrator sees who holds latticecross's directory, as its
manual page and README say, held against the real tools.

usage: turn_holders.py EXECUTABLE WORKDIR

A member's turn (flock(1) around a run) and a plain run are each caught in
the middle (strace holds the run at its read of input.txt), and then:

- `lslocks -u -o COMMAND,PID,TYPE,MODE,PATH` shows the turn as a line of
  type FLOCK, mode WRITE, the directory as its path, and the holder's
  command and process id (flock, or the run itself); a run at work inside
  a caller's turn adds a line of type OFDLCK, mode READ, process id -1
  (and no command or path that lslocks can tell);
- `fuser -v WORKDIR` lists the holder and the run with f (open) in ACCESS.

The command lines are read from the manual page, so that the text cannot
drift from what is checked.
"""
import os
import re
import subprocess
import sys
import time

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "man", "latticecross.1")
PAUSE = 3.0  # how long the run is held at its read; far above what the tools take


def page_commands():
    """The lslocks and fuser command lines that the manual page shows."""
    with open(PAGE, encoding="utf-8") as handle:
        text = handle.read().replace("\\-", "-").replace("\\fI", "").replace("\\fR", "")
    lslocks = re.search(r"^(lslocks [^\n]*)$", text, re.M)
    fuser = re.search(r"^(fuser -v) /var/lib/latticecross$", text, re.M)
    assert lslocks and fuser, "the manual page shows no lslocks or fuser -v command line"
    return lslocks.group(1).split(), fuser.group(1).split()


def held_run(executable, workdir, in_turn):
    """A run held at its read of input.txt, inside a flock(1) turn or not;
    returns the process started and the pid of the turn's holder."""
    run = ["strace", "-f", "-qq", "-o", "/dev/null", "-P", os.path.join(workdir, "input.txt"),
           "-e", "trace=read", "-e", "inject=read:delay_enter=%d:when=1" % int(PAUSE * 1e6),
           executable]
    process = subprocess.Popen((["flock", workdir] if in_turn else []) + run,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return process


def listed_locks(lslocks):
    result = subprocess.run(lslocks, capture_output=True, text=True, check=True)
    return [line.split() for line in result.stdout.splitlines()[1:] if line.split()]


def wait_for(condition, what):
    deadline = time.monotonic() + PAUSE / 2
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.05)
    raise AssertionError("not seen in time: " + what)


def main():
    executable, workdir = os.path.abspath(sys.argv[1]), sys.argv[2]
    lslocks, fuser = page_commands()
    os.makedirs(workdir, exist_ok=True)
    with open(os.path.join(workdir, "input.txt"), "wb") as handle:
        handle.write(b"0 0 4 4 0 4 4 0\n")
    problems = []
    for in_turn in (True, False):
        what = "a run inside a member's turn" if in_turn else "a plain run"
        process = held_run(executable, workdir, in_turn)
        try:
            def seen():
                lines = listed_locks(lslocks)
                turn = [l for l in lines if l[2:] == ["FLOCK", "WRITE", workdir]]
                # No command or path can be told for it.
                marks = [l for l in lines if l[1:4] == ["-1", "OFDLCK", "READ"]]
                return (turn, marks) if turn and (marks or not in_turn) else None
            turn, _marks = wait_for(seen, what + " in lslocks' list")
            holder = "flock" if in_turn else "latticecross"
            if len(turn) != 1 or turn[0][0] != holder:
                problems.append("%s: the turn's line is not the %s's: %r" % (what, holder, turn))
            pid = turn[0][1]
            listed = subprocess.run(fuser + [workdir], capture_output=True, text=True, check=False)
            rows = [line.split() for line in (listed.stdout + listed.stderr).splitlines()]
            opened = {row[-1] for row in rows if len(row) >= 3 and re.fullmatch(r"f[.a-zA-Z]*", row[-2])}
            if not {holder, "latticecross"} <= opened:
                problems.append("%s: fuser -v does not show the holder and the run with f: %r" %
                                (what, rows))
            if pid not in (listed.stdout + listed.stderr):
                problems.append("%s: fuser -v does not name the holder's pid %s" % (what, pid))
        except AssertionError as error:
            problems.append(str(error))
        finally:
            out, err = process.communicate(timeout=30)
        if process.returncode != 0:
            problems.append("%s: exit %d: %r %r" % (what, process.returncode, out, err))
    for problem in problems:
        print("FAIL " + problem)
    print("lslocks and fuser -v show the turn as the pages say" if not problems else "FAILED")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
