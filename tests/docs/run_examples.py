#!/usr/bin/env python3
"""Runs the examples of one document against built programs.

usage: run_examples.py DOCUMENT --program NAME=EXECUTABLE ... [--replace OLD=NEW ...]
                       [--clear DIRECTORY ...] [--emulator COMMAND] [--windows]
                       [--may-have-none]

DOCUMENT is a Markdown file, a manual page or a plain text file. Its
examples are read from the file itself, so they cannot drift from what the
programs do:

- Markdown: every fenced code block whose first line starts with the prompt
  "$ ". Blocks without a prompt are commands to type (installation, set-up)
  and are not run. Blocks whose first line starts with a Windows command
  prompt ("C:\\work>") are run only with --windows.
- Manual page: the .nf/.fi blocks of the EXAMPLES section, roff escapes
  undone.
- Plain text (.txt, the Windows zip's own pages): every block indented by
  four blanks whose first line starts with the prompt "C:\\work> ", up to
  the next line that is not indented (empty lines included; empty lines at
  its end are not part of it).

In a block, each line after a prompt is what the command before it shows.
A "$ " block runs as one shell script (so `cd` and variables carry over) in
a fresh scratch directory, with standard input empty, standard error sent
where standard output goes, and the programs found on PATH as NAME, once
under bash and once under sh, so an example that only one shell runs fails.
The output is compared byte for byte, except that a line end that the
programs write as CR LF is compared as the LF that a terminal shows, and a
report's 8-digit code location may differ.

--windows runs the command prompt blocks instead, each command with
`cmd /c` under --emulator (wine), the programs (NAME.exe) on its PATH. A
block that starts at "C:\\work>" runs with a scratch directory as C:\\work;
one that starts at "C:\\>" is the machine's administration (PATH, local
groups, icacls, a directory under C:\\ProgramData), which neither wine nor a
test may do, and is reported as skipped. cmd starts each prompt on a new
line, so an answer without a line end is shown with one. A command that
reads %ERRORLEVEL% sees the exit code of the command before it, as at an
interactive prompt (each command has a cmd of its own: the variable is set
for it). A block whose first line starts with PowerShell's prompt ("PS
C:\\work> ") is reported as skipped: there is no PowerShell here.

--replace rewrites a path in the block, commands and output alike, before it
runs: an example written for an installed path (latticecross's working
directory) runs against the test build's. --clear empties a directory of
files before each block (that working directory, which runs share).
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs"))
import lost_run  # noqa: E402  wine's lost runs, told apart as the other tests do

PROMPT = "$ "
WINDOWS_PROMPT = re.compile(r"^([A-Z]:\\[^>]*)> ")  # C:\> and C:\work>
SEPARATOR = "\x1e"  # printed before each command, to split the block's output
LOCATION = re.compile(r" at [0-9A-F]{8}\b")
SHELLS = ("bash", "sh")


def markdown_blocks(text):
    """(first line number, lines) of every fenced code block."""
    blocks, current, start, indent = [], None, 0, 0
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip(" ").startswith("```"):
            # A block inside a list item is indented with it.
            if current is None:
                current, start, indent = [], number + 1, len(line) - len(line.lstrip(" "))
            else:
                blocks.append((start, current))
                current = None
        elif current is not None:
            if line[:indent].strip():
                sys.exit("line %d: less indented than its block's fence" % number)
            current.append(line[indent:])
        elif re.match(r"^ {4,}\$ ", line):
            sys.exit("line %d: an example in an indented block; fence it so that it is run" % number)
    if current is not None:
        sys.exit("line %d: a code block is not closed" % start)
    return blocks


ROFF_ESCAPES = {r"\e": "\\", r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\(ti": "~",
                r"\(ha": "^", r"\&": "", r"\fB": "", r"\fI": "", r"\fR": "", r"\fP": ""}


def unroff(line, number):
    def replace(match):
        escape = match.group(0)
        if escape not in ROFF_ESCAPES:
            sys.exit("line %d: roff escape %s is not known to this test" % (number, escape))
        return ROFF_ESCAPES[escape]
    return re.sub(r"\\(\(..|f.|.)", replace, line)


def manual_blocks(text):
    """(first line number, lines) of every .nf/.fi block in EXAMPLES."""
    blocks, current, start, in_examples = [], None, 0, False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(".SH"):
            in_examples = line.split(None, 1)[1:] == ["EXAMPLES"]
        elif not in_examples:
            continue
        elif line.startswith(".nf"):
            current, start = [], number + 1
        elif line.startswith(".fi"):
            blocks.append((start, current))
            current = None
        elif current is not None:
            if line.startswith("."):
                sys.exit("line %d: a request inside an example: %s" % (number, line))
            current.append(unroff(line, number))
    return blocks


def text_blocks(text):
    """(first line number, lines) of every example in a plain text page."""
    blocks, current, start = [], None, 0
    for number, line in enumerate(text.splitlines(), 1):
        if current is None:
            if line.startswith("    ") and WINDOWS_PROMPT.match(line[4:]):
                current, start = [line[4:]], number
        elif line.startswith("    ") or not line.strip():
            current.append(line[4:])
        else:
            blocks.append((start, current))
            current = None
    if current is not None:
        blocks.append((start, current))
    for _, lines in blocks:
        while lines and not lines[-1].strip():
            lines.pop()
    return blocks


def steps(lines):
    """The block as (command, expected output) pairs."""
    result = []
    for line in lines:
        if line.startswith(PROMPT):
            result.append((line[len(PROMPT):], []))
        else:
            result[-1][1].append(line)
    return [(command, "".join(out + "\n" for out in output)) for command, output in result]


def shown(output):
    """The output as a terminal shows it, with the report location made neutral."""
    return LOCATION.sub(" at XXXXXXXX", output.replace("\r\n", "\n"))


def clear_directories(clear):
    for directory in clear:
        os.makedirs(directory, exist_ok=True)
        for entry in os.listdir(directory):
            path = os.path.join(directory, entry)
            if not os.path.isdir(path) or os.path.islink(path):
                os.unlink(path)


def run_block(shell, pairs, bin_dir, clear):
    clear_directories(clear)
    script = "exec 2>&1\n" + "".join(
        "printf '\\036'\n%s\n" % command for command, _ in pairs)
    scratch = tempfile.mkdtemp(prefix="examples-")
    try:
        environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        result = subprocess.run([shell, "-c", script], cwd=scratch, env=environment,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    outputs = result.stdout.decode("latin-1").split(SEPARATOR)[1:]
    problems = []
    if len(outputs) != len(pairs):
        return ["%s: the block stopped after %d of %d commands" % (shell, len(outputs), len(pairs))]
    for (command, expected), actual in zip(pairs, outputs):
        if shown(actual) != shown(expected):
            problems.append("%s: $ %s\n    expected %r\n    got      %r"
                            % (shell, command, expected, actual))
    return problems


def linux_path(windows_path, scratch):
    """Where a directory of a command prompt lies: C:\\work is the scratch
    directory, Z: wine's view of the Linux root."""
    if windows_path.lower() == "c:\\work":
        return scratch
    if windows_path[:3].lower() == "z:\\":
        return "/" + windows_path[3:].replace("\\", "/")
    raise ValueError("no directory stands for %s in a test" % windows_path)


def run_windows_block(lines, bin_dir, emulator, clear):
    """Runs a command prompt block: each command with cmd /c in the directory
    of its prompt."""
    clear_directories(clear)
    pairs = []
    for line in lines:
        prompt = WINDOWS_PROMPT.match(line)
        if prompt:
            pairs.append((prompt.group(1), line[prompt.end():], []))
        else:
            pairs[-1][2].append(line)
    scratch = tempfile.mkdtemp(prefix="examples-")
    environment = dict(os.environ, WINEPATH="Z:" + bin_dir.replace("/", "\\"))
    problems = []
    status = 0  # the exit code of the command before
    try:
        for directory, command, output in pairs:
            expected = "".join(out + "\n" for out in output)
            own = environment
            if "%errorlevel%" in command.lower():
                own = dict(environment, ERRORLEVEL=str(status))
            # Standard error is in the output here: a lost run shows only wine's line.
            result = lost_run.run_once_more_if_lost(
                lambda: subprocess.run(emulator + ["cmd", "/c", command],
                                       cwd=linux_path(directory, scratch), env=own,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, timeout=60), command,
                lambda ran: ran.stdout if lost_run.lost_to_wine(ran.returncode, b"", ran.stdout)
                else None)
            status = result.returncode
            actual = result.stdout.decode("latin-1")
            if actual and not actual.endswith("\n"):
                actual += "\r\n"
            if shown(actual) != shown(expected):
                problems.append("cmd: %s> %s\n    expected %r\n    got      %r"
                                % (directory, command, expected, actual))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return problems


def write_command(path, executable, emulator):
    """Makes `path` run `executable`, under `emulator` for a cross build."""
    if not emulator:
        os.symlink(executable, path)
        return
    with open(path, "w") as script:
        script.write("#!/bin/sh\nexec %s \"$@\"\n" % shlex.join(emulator + [executable]))
    os.chmod(path, 0o755)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("document")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=EXECUTABLE")
    parser.add_argument("--replace", action="append", default=[], metavar="OLD=NEW")
    parser.add_argument("--clear", action="append", default=[], metavar="DIRECTORY")
    parser.add_argument("--emulator", default="", metavar="COMMAND",
                        help="what a cross build's programs run under (qemu-aarch64 ...)")
    parser.add_argument("--windows", action="store_true",
                        help="run the command prompt examples under --emulator instead")
    parser.add_argument("--may-have-none", action="store_true",
                        help="a document without examples passes (docs/ pages)")
    options = parser.parse_args()

    with open(options.document, encoding="utf-8") as handle:
        text = handle.read()
    if options.document.endswith(".1"):
        blocks = manual_blocks(text)
    elif options.document.endswith(".txt"):
        blocks = text_blocks(text)
    else:
        blocks = markdown_blocks(text)
    name = os.path.basename(options.document)

    bin_dir = tempfile.mkdtemp(prefix="examples-bin-")
    emulator = shlex.split(options.emulator)
    try:
        for pair in options.program:
            program, _, executable = pair.partition("=")
            executable = os.path.abspath(executable)
            if options.windows:
                os.symlink(executable, os.path.join(bin_dir, program + ".exe"))
            else:
                write_command(os.path.join(bin_dir, program), executable, emulator)
        ran = skipped = 0
        failures = []
        for start, lines in blocks:
            windows = bool(lines) and WINDOWS_PROMPT.match(lines[0])
            if lines and lines[0].startswith("PS C:\\"):
                print("SKIP %s:%d: a PowerShell example: no PowerShell here" % (name, start))
                skipped += 1
                continue
            if not lines or not (windows or lines[0].startswith(PROMPT)):
                if any(line.startswith(PROMPT) for line in lines):
                    failures.append("%s:%d: a prompt, but not on the block's first line" % (name, start))
                continue
            if bool(windows) != options.windows:
                if windows:
                    print("SKIP %s:%d: a Windows command prompt example, run by the Windows "
                          "build's docs.examples tests" % (name, start))
                    skipped += 1
                continue
            if windows and windows.group(1) != "C:\\work":
                print("SKIP %s:%d: administration of a Windows machine (PATH, local groups, "
                      "icacls, C:\\ProgramData), which wine has not and a test may not do"
                      % (name, start))
                skipped += 1
                continue
            for pair in options.replace:
                old, _, new = pair.partition("=")
                lines = [line.replace(old, new) for line in lines]
            if windows:
                failures += ["%s:%d: %s" % (name, start, problem)
                             for problem in run_windows_block(lines, bin_dir, emulator,
                                                              options.clear)]
            else:
                pairs = steps(lines)
                for shell in SHELLS:
                    failures += ["%s:%d: %s" % (name, start, problem)
                                 for problem in run_block(shell, pairs, bin_dir, options.clear)]
            ran += 1
    finally:
        shutil.rmtree(bin_dir, ignore_errors=True)

    for failure in failures:
        print("FAIL " + failure)
    if ran == 0 and not options.may_have_none:
        print("FAIL %s: no examples found" % name)
        return 1
    print("%s: %d example blocks run under %s, %d skipped, %d failures"
          % (name, ran, "cmd" if options.windows else " and ".join(SHELLS), skipped,
             len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
