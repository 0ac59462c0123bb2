#!/usr/bin/env python3
"""Runs a table of black-box cases against one built program.

usage: blackbox.py CASES.py EXECUTABLE [KEY=VALUE ...] [--case REGEX]

CASES.py defines `cases(env)` returning a list of Case. `env` holds the
executable path and the KEY=VALUE pairs given on the command line. Each case
runs in a fresh temporary directory with the given standard input and files;
standard output, standard error, the exit code and the files afterwards are
compared byte for byte, except where a Pattern is given (report locations).
--case runs only the cases whose names REGEX matches (re.search).

A case that cannot run here is skipped with its reason printed; when no case
could run, the exit code is wine_skips.SKIP_CODE, which ctest counts as a
skipped test. A Windows program runs under wine (BLACKBOX_EMULATOR), which
now and then loses a run of its own: such a run, and only such a run, is
run once more (lost_run.py).
"""
import argparse
import importlib.util
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from typing import Callable, Optional, Union

import lost_run
import wine_skips

LOCATION = rb"[0-9A-F]{8}"
# A cross build's programs run under an emulator (qemu-aarch64 ...).
EMULATOR = shlex.split(os.environ.get("BLACKBOX_EMULATOR", ""))
# A sanitizer build's programs (AddressSanitizer's run-time reads /proc).
SANITIZED = os.environ.get("BLACKBOX_SANITIZED") == "1"
ABSENT = object()  # a file that must not exist after the run
# A Windows program's reports name its file with the ".exe" that the tables
# leave out (set from the executable in main()).
MODULE_SUFFIX = ""


@dataclass
class Pattern:
    regex: bytes

    def matches(self, data: bytes) -> bool:
        return re.fullmatch(self.regex, data, re.DOTALL) is not None


Expected = Union[bytes, Pattern]


# strace's name for every status query of a file (stat, lstat, fstat, statx:
# which one a C library makes differs between targets).
STATUS_QUERIES = "%%stat"


def first_status_query_fails(path: str) -> list:
    """A wrapper that makes the run's first status query of `path` fail with
    EIO (strace's fault injection)."""
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-P", path, "-e", "trace=" + STATUS_QUERIES,
            "-e", "inject=%s:error=EIO:when=1" % STATUS_QUERIES,
            # LeakSanitizer cannot work under a tracer: off in sanitizer builds.
            "-E", "ASAN_OPTIONS=detect_leaks=0"]


def exception_report(class_name: str, message: str, module: str, layout: str = "crlf") -> Pattern:
    """The exception report; the message gets its final '.' here."""
    msg = message if message.endswith(".") or not message else message + "."
    if not module.endswith(MODULE_SUFFIX):
        module += MODULE_SUFFIX
    first = b"Exception " + class_name.encode() + b" in module " + module.encode() + b" at " + LOCATION + rb"\."
    second = re.escape(msg.encode())
    if layout == "crlf":
        return Pattern(first + b"\r\n" + second + b"\r\n\r\n")
    return Pattern(first + b"\n" + second + b"\r\n")


IO_MESSAGES = {2: "File not found", 3: "Invalid filename", 4: "Too many open files",
               5: "File access denied", 100: "Read beyond end of file", 101: "Disk full",
               106: "Invalid numeric input"}


def io_report(code: int, module: str, layout: str = "crlf") -> Pattern:
    return exception_report("EInOutError", IO_MESSAGES.get(code, "I/O error %d" % code), module, layout)


def runtime_error(number: int, before: bytes = b"") -> Pattern:
    return Pattern(re.escape(before) + b"Runtime error " + ("%3d" % number).encode() + b" at " + LOCATION + b"\r\n")


@dataclass
class Case:
    name: str
    stdin: bytes = b""
    args: list = field(default_factory=list)            # arguments after the program's name
    files: dict = field(default_factory=dict)           # name -> bytes, created before the run
    stdout: Expected = b""
    stderr: Expected = b""
    exit: int = 0
    expect_files: dict = field(default_factory=dict)    # name -> bytes | Pattern | ABSENT
    setup: Optional[Callable[[str], None]] = None       # extra preparation of the directory
    stdout_path: Optional[str] = None                   # run with standard output sent here
                                                        # (relative: in the run's directory)
    workdir: Optional[str] = None                       # run here instead of a fresh directory
    skip_if_root: bool = False                          # permission tests mean nothing as root
    unsanitized_only: Optional[str] = None              # why a sanitizer build cannot run it
    closed: tuple = ()                                  # standard handles closed for the run
    file_size_limit: Optional[int] = None               # `ulimit -f` for the run, in bytes
    remove_workdir: bool = False                        # the run starts in a removed directory
    executable_gone: Optional[str] = None               # "deleted" or "replaced" once started
    user: Optional[tuple] = None                        # (uid, gid): run as this user (as root)
    groups: tuple = ()                                  # the user's further groups
    outsider: bool = False                              # the user may not reach the program's
                                                        # working directory (env "workdir")
    umask: Optional[int] = None                         # the run's file mode mask
    wrapper: list = field(default_factory=list)         # a command the run is started under
                                                        # (a fault injector; native runs only)
    stdout_closed_pipe: bool = False                    # standard output a pipe nobody reads
    after: Optional[Callable[[str], None]] = None       # further checks of the directory
                                                        # afterwards (raise AssertionError)
    timeout: float = 20                                 # seconds the run may take at most


def show(data) -> str:
    if isinstance(data, Pattern):
        return "pattern " + repr(data.regex)
    return repr(data)


def same(expected: Expected, actual: bytes) -> bool:
    if isinstance(expected, Pattern):
        return expected.matches(actual)
    return expected == actual


@dataclass
class Outcome:
    problems: list = field(default_factory=list)  # what differed; empty when the case held
    skipped: Optional[str] = None                  # why the case could not run here
    lost: Optional[bytes] = None                   # wine lost the run: its line (lost_run.py)


def run_case(executable: str, case: Case, env: dict) -> Outcome:
    outcome = Outcome()
    temporary = tempfile.mkdtemp(prefix="blackbox-")
    directory = case_directory(case, temporary)
    staged = None
    try:
        write_files(directory, case.files)
        if case.setup:
            try:
                case.setup(directory)
            except AssertionError as failed:
                outcome.problems.append("setting up: %s" % failed)
                return outcome
        if case.user:
            reached = [directory] if case.outsider else [directory, env.get("workdir")]
            staged, executable, outcome.skipped = stage_for_user(executable, case.user, temporary,
                                                                 reached, case.groups)
            if outcome.skipped:
                return outcome
        result = start_case(executable, case, directory, temporary)
        problems = differences(case, result, directory)
        if EMULATOR and (lost_run.lost_to_wine(result.returncode, result.stdout, result.stderr)
                         or (problems and lost_silently(case, result))):
            outcome.lost = result.stderr
            outcome.problems.append("the emulator lost the run: %r" % result.stderr)
            return outcome
        outcome.problems.extend(problems)
    except subprocess.TimeoutExpired:
        outcome.problems.append("timed out")
    finally:
        remove_tree(temporary)
        if staged:
            shutil.rmtree(staged, ignore_errors=True)
    return outcome


def case_directory(case: Case, temporary: str) -> str:
    """Where a case runs: its working directory, or a fresh one (a directory
    of its own when the run removes it)."""
    if case.remove_workdir:
        directory = os.path.join(temporary, "removed")
        os.mkdir(directory)
        return directory
    return case.workdir or temporary


def write_files(directory: str, files: dict):
    for name, content in files.items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(content)


def lost_silently(case: Case, result) -> bool:
    """Whether a run that did not give the case's result ended as only the
    emulator ends one (lost_run.lost_to_emulator): exit 1 with nothing on
    standard output and nothing but the emulator's lines on standard error.
    Only where both reach this script's pipes, as they are when no wrapper
    or closed handle is in the way: there every failure of the programs
    leaves its report on one of them."""
    streams_reach_the_test = not (case.stdout_path or case.stdout_closed_pipe or case.wrapper
                                  or {1, 2} & set(case.closed))
    return streams_reach_the_test and lost_run.lost_to_emulator(
        result.returncode, result.stdout, result.stderr, touched=False)


def start_case(executable: str, case: Case, directory: str, temporary: str):
    """Runs the case's program with its standard output where the case sends
    it; returns a CompletedProcess whose stdout is what reached a pipe (b""
    when it went elsewhere)."""
    stdout_target = subprocess.PIPE
    sink = None
    if case.stdout_path:
        sink = open(os.path.join(directory, case.stdout_path), "wb")
        stdout_target = sink
    if case.stdout_closed_pipe:
        reader, writer = os.pipe()
        os.close(reader)
        sink = os.fdopen(writer, "wb")
        stdout_target = sink
    if case.executable_gone:
        # A copy under the same name, so that the reports name the same module.
        copy = os.path.join(temporary, "started", os.path.basename(executable))
        os.makedirs(os.path.dirname(copy))
        shutil.copy2(executable, copy)
        executable = copy
    try:
        result = run_program([*case.wrapper, *EMULATOR, executable, *case.args], case, directory,
                             stdout_target)
    finally:
        if sink:
            sink.close()
    if result.stdout is None:
        result.stdout = b""
    return result


def differences(case: Case, result, directory: str) -> list:
    """What a finished run left that the case does not expect."""
    problems = []
    if not same(case.stdout, result.stdout):
        problems.append("stdout: expected %s, got %r" % (show(case.stdout), result.stdout))
    if not same(case.stderr, result.stderr):
        problems.append("stderr: expected %s, got %r" % (show(case.stderr), result.stderr))
    if result.returncode != case.exit:
        problems.append("exit code: expected %d, got %d" % (case.exit, result.returncode))
    problems.extend(file_differences(case.expect_files, directory))
    if case.after:
        try:
            case.after(directory)
        except AssertionError as failed:
            problems.append("afterwards: %s" % failed)
    return problems


def file_differences(expect_files: dict, directory: str) -> list:
    problems = []
    for name, expected in expect_files.items():
        path = os.path.join(directory, name)
        if expected is ABSENT:
            if os.path.lexists(path):
                problems.append("%s: expected to be absent" % name)
            continue
        if not os.path.isfile(path):
            problems.append("%s: missing" % name)
            continue
        with open(path, "rb") as handle:
            content = handle.read()
        if not same(expected, content):
            problems.append("%s: expected %s, got %r" % (name, show(expected), content))
    return problems


def remove_tree(temporary: str):
    """Removes a case's directory, with the unreadable entries that
    permission tests may leave behind."""
    for root, dirs, files in os.walk(temporary):
        for entry in dirs + files:
            try:
                os.chmod(os.path.join(root, entry), 0o700)
            except OSError:
                pass
    shutil.rmtree(temporary, ignore_errors=True)


# Run as the user, with the directories as arguments: the first one it
# cannot enter, if any, and then a copy of the program it cannot start.
REACH_PROBE = """
for place in "$@"; do
  cd "$place" 2>/dev/null || { echo "cannot enter $place"; exit 1; }
done
test -x "$PROGRAM" || { echo "cannot start $PROGRAM"; exit 1; }
"""


def stage_for_user(executable: str, user: tuple, started_in: str, needed: list, groups=()):
    """Readies a run as another user (uid, gid); returns (a directory to
    remove afterwards, the program to start, why the run cannot be had).

    The test build may sit where that user cannot go (a clone in a home of
    mode 0700): the run starts a copy of the program, under its own name, from
    a fresh directory that every user may enter, in its case's fresh
    directory, which that user may enter too. A directory the program needs
    that is still out of reach (a working directory fixed when it was built)
    skips the case."""
    staged = tempfile.mkdtemp(prefix="blackbox-program-", dir=tempfile.gettempdir())
    os.chmod(staged, 0o755)
    copy = os.path.join(staged, os.path.basename(executable))
    shutil.copy2(executable, copy)
    os.chmod(copy, 0o755)
    os.chmod(started_in, 0o755)
    uid, gid = user
    probe = subprocess.run(["/bin/sh", "-c", REACH_PROBE, "probe", *[p for p in needed if p]],
                           env={"PROGRAM": copy, "PATH": "/usr/bin:/bin"}, user=uid, group=gid,
                           extra_groups=[gid, *groups], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           check=False)
    if probe.returncode != 0:
        why = probe.stdout.decode(errors="replace").strip() or "exit %d" % probe.returncode
        return staged, copy, "uid %d %s" % (uid, why)
    return staged, copy, None


def run_program(command: list, case: Case, directory: str, stdout_target):
    """Runs one case's process under its conditions; returns a CompletedProcess."""
    def prepare_child():
        # Runs in the child after the change to `directory`, before the program starts.
        if case.file_size_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.file_size_limit, case.file_size_limit))
        if case.remove_workdir:
            os.rmdir(directory)
        for handle in case.closed:
            os.close(handle)

    stdin = subprocess.DEVNULL if 0 in case.closed else subprocess.PIPE
    given = None if 0 in case.closed else case.stdin
    identity = {}
    if case.user:
        uid, gid = case.user
        identity = {"user": uid, "group": gid, "extra_groups": [gid, *case.groups]}
    if case.umask is not None:
        identity["umask"] = case.umask
    with subprocess.Popen(command, stdin=stdin, stdout=stdout_target, stderr=subprocess.PIPE,
                          cwd=directory, preexec_fn=prepare_child, **identity) as process:
        # Popen returns once the program has started from its file.
        executable = command[len(case.wrapper) + len(EMULATOR)]
        if case.executable_gone == "deleted":
            os.unlink(executable)
        elif case.executable_gone == "replaced":
            replacement = executable + ".new"
            shutil.copy2(executable, replacement)
            os.replace(replacement, executable)
        try:
            stdout, stderr = process.communicate(given, timeout=case.timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise
        return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)


def load_cases(path: str, env: dict) -> list:
    # Case tables import this module by name; let them share its classes.
    sys.modules.setdefault("blackbox", sys.modules[__name__])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    location = importlib.util.spec_from_file_location("cases_module", path)
    module = importlib.util.module_from_spec(location)
    location.loader.exec_module(module)
    return module.cases(env)


def skip_reason(case: Case, table: str, under_wine: bool) -> Optional[str]:
    """Why `case` cannot run here, or None."""
    if under_wine:
        reason = wine_skips.skip_reason(table, case)
        if reason:
            return "under wine: " + reason
    if case.unsanitized_only and SANITIZED:
        return "a sanitizer build: " + case.unsanitized_only
    if case.skip_if_root and os.geteuid() == 0:
        return "running as root"
    if case.executable_gone and EMULATOR:
        return "the emulator opens the program file only after it has started"
    if case.wrapper and (EMULATOR or not shutil.which(case.wrapper[0])):
        # The injector counts the emulator's own system calls.
        return "no %s for a native run" % case.wrapper[0]
    if case.user and os.geteuid() != 0:
        return "running as another user needs root"
    return None


def main() -> int:
    parser = argparse.ArgumentParser(
        usage="blackbox.py CASES.py EXECUTABLE [KEY=VALUE ...] [--case REGEX]")
    parser.add_argument("cases_file")
    parser.add_argument("executable")
    parser.add_argument("pairs", nargs="*", metavar="KEY=VALUE")
    parser.add_argument("--case", metavar="REGEX", help="run only the cases whose names match")
    options = parser.parse_args()
    wine_skips.skip_whole_test()
    env = {"executable": os.path.abspath(options.executable)}
    global MODULE_SUFFIX
    MODULE_SUFFIX = ".exe" if env["executable"].endswith(".exe") else ""
    for pair in options.pairs:
        key, _, value = pair.partition("=")
        env[key] = value
    cases = load_cases(options.cases_file, env)
    if options.case:
        cases = [case for case in cases if re.search(options.case, case.name)]
        if not cases:
            print("no case matches %r" % options.case)
            return 2
    # A Windows program runs under wine, whose limits wine_skips.py lists.
    under_wine = bool(EMULATOR) and MODULE_SUFFIX == ".exe"
    table = os.path.basename(options.cases_file).removesuffix(".py").removesuffix("_cases")
    failed, skipped = [], 0
    for case in cases:
        reason = skip_reason(case, table, under_wine)
        outcome = Outcome(skipped=reason) if reason else lost_run.run_once_more_if_lost(
            lambda: run_case(env["executable"], case, env), repr(case.name), lambda ran: ran.lost)
        if outcome.skipped:
            skipped += 1
            print("SKIP %s (%s)" % (case.name, outcome.skipped))
            continue
        if outcome.problems:
            failed.append(case.name)
            print("FAIL %s" % case.name)
            for problem in outcome.problems:
                print("     " + problem)
    ran = len(cases) - skipped
    print("%d of %d cases passed, %d skipped" % (ran - len(failed), ran, skipped))
    if failed:
        # How to run one of them alone.
        only = "^%s$" % re.sub(r"([.^$*+?{}\[\]\\|()])", r"\\\1", failed[0])
        command = ["python3", os.path.abspath(__file__), options.cases_file, options.executable,
                   *options.pairs, "--case", only]
        prefix = "BLACKBOX_EMULATOR=%s " % shlex.quote(" ".join(EMULATOR)) if EMULATOR else ""
        print("one case alone: " + prefix + shlex.join(command))
        return 1
    return wine_skips.SKIP_CODE if skipped and not ran else 0


if __name__ == "__main__":
    sys.exit(main())
