#!/usr/bin/env python3
"""A program at a console: what it shows, when, and when it ends.

usage: console.py SESSION EXECUTABLE
       (SESSION one of SESSIONS below, EXECUTABLE the program it names)

The program runs with its standard input, output and error on a
pseudo-terminal, which is a Linux program's console. A Windows program runs
under wine (BLACKBOX_EMULATOR), which makes its own console on the
pseudo-terminal, with a Windows console's end-of-input key: Ctrl-Z in a line
entered with Enter. A session types keys and checks what the program has
shown so far, whether it is still running, and how it ended.

Under wine the screen also holds wine's echo of the keys and its cursor
escapes; both are taken out, so a session compares what the program wrote.
"""
import os
import pty
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import termios
import time

import lost_run
import wine_skips

TIMEOUT = 30
# How long a program that must wait for a key is watched for ending anyway.
STILL_WAITING = 1.0
LOCATION = rb"[0-9A-F]{8}"
ESCAPE = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()][0-9A-Za-z]")
# An escape not yet complete at the end of what has been read.
PARTIAL_ESCAPE = re.compile(rb"\x1b(?:\[[0-9;?]*[ -/]*|\][^\x07\x1b]*|[()])?\Z")

END_OF_INPUT = object()  # the console's end-of-input key, as a user presses it


class Expect:
    """What the program must have shown, whole."""

    def __init__(self, regex: bytes, described: str):
        self.regex = re.compile(regex, re.DOTALL)
        self.described = described

    def matches(self, data: bytes) -> bool:
        return self.regex.fullmatch(data) is not None

    def __str__(self):
        return self.described


def shows(text: bytes) -> Expect:
    return Expect(re.escape(text), repr(text))


# Each session, named for its program: a file name for the program's copy
# (or None to run it as built), steps, and optionally the program's
# arguments. A step: ("show", Expect) waits until the
# program has shown exactly this and checks that it then waits for a key;
# ("type", keys) presses keys (END_OF_INPUT: the end-of-input key);
# ("end", Expect, code) waits for the end and checks all it has shown and
# its exit code.
SESSIONS = {
    # One end-of-input key ends the input for the whole run: the numbers
    # still wanted read as 0, and the last read of a line sees the end too.
    # Audit: every refill asked the console again, so a run needed three
    # presses.
    "trikind.end_of_input": (None, [
        ("type", b"0 0 4\r"), ("type", END_OF_INPUT),
        ("end", shows(b"1\r\n"), 0)]),
    # The empty line is a write statement of its own: shown before any key.
    "quadroots.end_of_input": (None, [
        ("show", shows(b"\r\n")), ("type", b"1 -3\r"), ("show", shows(b"\r\n")),
        ("type", END_OF_INPUT),
        ("end", shows(b"\r\n2 0.00 3.00\r\n"), 0)]),
    # The answer is shown at once, and the program ends at the next Enter.
    "trikind.waits_for_enter": (None, [
        ("type", b"0 0 4 0 0 3\r"), ("show", shows(b"4\r\n")), ("type", b"\r"),
        ("end", shows(b"4\r\n"), 0)]),
    "quadroots.waits_for_enter": (None, [
        ("show", shows(b"\r\n")), ("type", b"1 -3 2\r"), ("show", shows(b"\r\n2 1.00 2.00\r\n")),
        ("type", b"\r"),
        ("end", shows(b"\r\n2 1.00 2.00\r\n"), 0)]),
    # A report at a console is in the console's characters: the module name
    # (here not all ASCII) reads on the screen as the file is named.
    "primesplit.report": ("primesplit-\u00e9", [
        ("type", b"x\r"),
        ("end", Expect(b"Exception EInOutError in module " + re.escape("primesplit-\u00e9".encode())
                       + rb"(?:\.exe)? at " + LOCATION + rb"\.\r\nInvalid numeric input\.\r\n\r\n",
                       "the report of code 106 naming primesplit-\u00e9"), 1)]),
    # --each answers every line as it is entered. A Ctrl-Z inside a line
    # ends only that line's input; the end-of-input key (on Windows a line
    # that starts with Ctrl-Z) ends the run, with nothing more answered.
    "primesplit.each": (None, [
        ("type", b"84\r"), ("show", shows(b"84=2*2*3*7\r\n")),
        ("type", b"9\x1a7\r"), ("show", shows(b"84=2*2*3*7\r\n9=3*3\r\n")),
        ("type", END_OF_INPUT),
        ("end", shows(b"84=2*2*3*7\r\n9=3*3\r\n"), 0)], ["--each"]),
}


class Failed(Exception):
    pass


class Console:
    """A program on a pseudo-terminal, and what it has shown."""

    def __init__(self, command, cwd, windows):
        self.windows = windows
        master, slave = pty.openpty()
        attributes = termios.tcgetattr(slave)
        # No echo from the terminal, output as written (no LF to CR LF), and
        # no signal keys: the line discipline would take Ctrl-Z for a job
        # control key. wine's console reads the keys raw and echoes them itself.
        attributes[3] &= ~(termios.ECHO | termios.ISIG)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        termios.tcsetwinsize(slave, (25, 80))
        # The screen's characters: UTF-8, whatever the caller's locale.
        environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                        env=environment, start_new_session=True)
        os.close(slave)
        self.master = master
        self.raw = b""
        self.closed = False
        self.wrote = b""       # what the program wrote, up to `classified` of the screen
        self.classified = 0
        self.deadline = time.monotonic() + TIMEOUT

    def start(self):
        if self.windows:
            # Keys pressed before wine's console has taken the terminal would
            # meet the line discipline instead.
            self.wait_for(lambda: (not termios.tcgetattr(self.master)[3] & termios.ICANON
                                   or self.process.poll() is not None),
                          "wine's console to take the terminal")

    def screen(self) -> bytes:
        return PARTIAL_ESCAPE.sub(b"", ESCAPE.sub(b"", self.raw))

    def shown(self) -> bytes:
        return self.wrote + self.screen()[self.classified:]

    def read(self, seconds):
        if self.closed:
            time.sleep(seconds)
            return
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # every process has let go of the terminal
                chunk = b""
            self.closed = not chunk
            self.raw += chunk

    def wait_for(self, condition, what):
        while not condition():
            if time.monotonic() > self.deadline:
                raise Failed("timed out waiting for %s; shown %r" % (what, self.shown()))
            self.read(0.05)

    def type(self, keys):
        if keys is END_OF_INPUT:
            if not self.windows:
                # Ctrl-D at the start of a line.
                os.write(self.master, termios.tcgetattr(self.master)[6][termios.VEOF])
                return
            keys = b"\x1a\r"
        self.wrote = self.shown()
        self.classified = len(self.screen())
        os.write(self.master, keys)
        if self.windows:
            # wine's console echoes the line: Ctrl-Z as ^Z, Enter as CR LF.
            echo = keys.replace(b"\x1a", b"^Z").replace(b"\r", b"\r\n")
            self.wait_for(lambda: (len(self.screen()) >= self.classified + len(echo)
                                   or self.process.poll() is not None and self.closed),
                          "the echo of %r" % keys)
            seen = self.screen()[self.classified:self.classified + len(echo)]
            if seen != echo:
                raise Failed("expected the echo %r of the keys, shown %r" % (echo, seen))
            self.classified += len(echo)

    def show(self, expected):
        self.wait_for(lambda: expected.matches(self.shown()) or self.process.poll() is not None,
                      "%s to be shown" % expected)
        # Nothing more may follow, and the program must still wait for a key.
        end = time.monotonic() + STILL_WAITING
        while time.monotonic() < end and self.process.poll() is None:
            self.read(0.05)
        if self.process.poll() is not None:
            raise Failed("ended (exit %d) where it must wait for a key; shown %r"
                         % (self.process.returncode, self.shown()))
        if not expected.matches(self.shown()):
            raise Failed("shown %r, expected %s" % (self.shown(), expected))

    def end(self, expected, code):
        self.wait_for(lambda: self.process.poll() is not None, "the end of the run")
        # The rest of what it wrote, until the terminal is quiet.
        while not self.closed:
            before = len(self.raw)
            self.read(0.2)
            if len(self.raw) == before:
                break
        if not expected.matches(self.shown()) or self.process.returncode != code:
            raise Failed("exit %d, shown %r; expected exit %d, shown %s"
                         % (self.process.returncode, self.shown(), code, expected))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        if self.master is not None:
            os.close(self.master)
            self.master = None


def run(steps, command, cwd, windows):
    """Runs one session; returns None when it went as expected, or why not."""
    console = Console(command, cwd, windows)
    try:
        console.start()
        for step in steps:
            getattr(console, step[0])(*step[1:])
        return None
    except Failed as failure:
        console.close()
        # wine's lost run shows at the console as wine's line and exit 1.
        if windows and lost_run.lost_to_wine(console.process.returncode, b"", console.shown()):
            return Lost(console.shown().decode("latin-1"))
        return str(failure)
    finally:
        console.close()


class Lost(str):
    """A session whose run wine lost; the text is wine's line."""


def main() -> int:
    if len(sys.argv) != 3 or sys.argv[1] not in SESSIONS:
        print(__doc__ + "\nsessions: " + ", ".join(SESSIONS))
        return 2
    wine_skips.skip_whole_test()
    name, executable = sys.argv[1], os.path.abspath(sys.argv[2])
    copy_name, steps, *arguments = SESSIONS[name]
    arguments = arguments[0] if arguments else []
    emulator = shlex.split(os.environ.get("BLACKBOX_EMULATOR", ""))
    windows = executable.endswith(".exe")
    directory = tempfile.mkdtemp(prefix="console-")
    try:
        if copy_name:
            copy = os.path.join(directory, copy_name + (".exe" if windows else ""))
            shutil.copy2(executable, copy)
            executable = copy
        failure = lost_run.run_once_more_if_lost(
            lambda: run(steps, [*emulator, executable, *arguments], directory, windows),
            os.path.basename(executable),
            lambda ran: ran.encode("latin-1") if isinstance(ran, Lost) else None)
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    if failure:
        print("FAIL %s: %s" % (name, failure))
        return 1
    print("%s: as expected" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
