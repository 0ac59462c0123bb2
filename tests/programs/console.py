#!/usr/bin/env python3
"""One end-of-input key at a console ends the input for the whole run.

usage: console_end_of_input.py EXECUTABLE INPUT_LINE EXPECTED_OUTPUT
       (EXPECTED_OUTPUT with escapes such as \r\n)

The program runs on a pseudo-terminal. It is given one line and then a
single end-of-input key (Ctrl-D at the start of a line). The numbers it still
wants read as 0 and its last read of a line sees the end as well, so it must
write its answer and end without waiting for another key.
Audit: every refill asked the console again, so a run needed three presses.
"""
import os
import pty
import select
import shlex
import subprocess
import sys
import termios
import time

TIMEOUT = 10


def main() -> int:
    executable, line = sys.argv[1], sys.argv[2].encode()
    expected = sys.argv[3].encode().decode("unicode_escape").encode("latin-1")
    master, slave = pty.openpty()
    # No echo, so the transcript holds only what the program writes.
    attributes = termios.tcgetattr(slave)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    end_of_input = attributes[6][termios.VEOF]
    # A cross build's program runs under its emulator.
    emulator = shlex.split(os.environ.get("BLACKBOX_EMULATOR", ""))
    process = subprocess.Popen([*emulator, executable], stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    os.close(slave)
    os.write(master, line + b"\n")
    os.write(master, end_of_input)

    transcript = b""
    deadline = time.monotonic() + TIMEOUT
    while process.poll() is None and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                transcript += os.read(master, 4096)
            except OSError:  # the program has ended and closed the terminal
                break
    try:
        exit_code = process.wait(timeout=max(0.0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        print("FAIL: still waiting for input after one end-of-input key; wrote %r" % transcript)
        return 1
    while True:
        ready, _, _ = select.select([master], [], [], 0.1)
        if not ready:
            break
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        transcript += chunk
    os.close(master)
    # The terminal turns each LF into CR LF on output.
    shown = transcript.replace(b"\r\r\n", b"\r\n")
    if exit_code != 0 or shown != expected:
        print("FAIL: exit code %d, wrote %r, expected %r" % (exit_code, shown, expected))
        return 1
    print("one end-of-input key ended the run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
