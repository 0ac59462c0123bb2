"""The command line of one program: --help, --version, and every other
argument refused as a usage error.

env: program (its name), version (the project's), and for latticecross
workdir, the directory where the build under test keeps its files. No
command line but the empty one may open, create or empty a file: every case
starts from a directory holding input.txt and an older output.txt, or from an
empty one, and checks them afterwards.
"""
import atexit
import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile

from blackbox import ABSENT, EMULATOR, Case, Pattern

OLD_OUTPUT = b"an answer from an earlier run\r\n"

# A normal run of each program: (files, standard input, standard output, output.txt).
RUNS = {
    "segcross": ({"input.txt": b"0 0 2 2 0 2 2 0"}, b"", b"",
                 b"POINT 1.0000000000 1.0000000000\r\n"),
    "gridfill": ({"input.txt": b"1 1 5 5 5"}, b"", b"", b"5 \r\n"),
    "latticecross": ({"input.txt": b"4 0 0 0 2 0 6 0"}, b"", b"", b"SEGMENT 2 0 4 0\r\n"),
    "trikind": ({}, b"0 0 4 0 0 3\n\n", b"4\r\n", ABSENT),
    "primesplit": ({}, b"360", b"360=2*2*2*3*3*5", ABSENT),
    "quadroots": ({}, b"1 -3 2\n\n", b"\r\n2 1.00 2.00\r\n", ABSENT),
}

# Arguments typed by habit, or by mistake; each one is refused wherever it
# stands first. (On Windows "/?" asks for help instead.)
REFUSED = ["-h", "-V", "--HELP", "--Version", "--help=1", "help", "--", "-", "", "input.txt",
           "/?"]


def help_text(program, workdir, windows):
    """The help: usage, where it reads and writes, the options, the manual page."""
    name = re.escape(program.encode())
    if program in ("segcross", "gridfill", "latticecross"):
        places = [b"input.txt", b"output.txt"]
    else:
        places = [b"standard input", b"standard output"]
    if workdir:
        # As the host writes paths.
        places.append((workdir.replace("/", "\\") if windows else workdir).encode())
    must_mention = b"".join(b"(?=.*" + re.escape(place) + b")" for place in places)
    if windows:
        help_option = rb"  --help, /\? print this help and exit\n"
        manual = b"Manual page: doc" + re.escape(b"\\") + name + rb"\.html in the zip this program came in\n"
    else:
        help_option = rb"  --help     print this help and exit\n"
        manual = b"Manual page: " + name + rb"\(1\), shown by: man " + name + b"\n"
    # No line wider than a terminal of 80 columns. On Windows the commands
    # name the directory in full, twice on one line, so there a line is as
    # long as the directory makes it.
    fits = b"" if windows else rb"(?!.*[^\r\n]{81})"
    return Pattern(fits + must_mention + b"Usage: " + name
                   + rb" \[--help \| --version \| --each \[--strict\]\]\n"
                   + rb".*\n" + help_option
                   + rb"  --version  print the version and exit\n"
                   + rb"  --each     answer many inputs: every line of standard input is one\n"
                   + rb"(             .*\n)+"
                   + rb"  --strict   with --each: .*\n(             .*\n)*"
                   + rb"Without an argument it runs once\. --help and --version win over any other\n"
                   + rb"argument; any argument other than these, --strict without --each, and an\n"
                   + rb"operand such as a file name are refused \(exit code 2\) before anything is\n"
                   + rb"read\.\n"
                   + rb"Exit status with --each: 0 every input answered; 1 every input answered,\n"
                   + rb"some failed \(their ! lines\); 2 stopped before answering every input \(a\n"
                   + rb"failed read or write, its report on standard error\), or a usage error\.\n"
                   + manual)


def usage_error(program, argument):
    return (program.encode() + b": unknown argument '" + argument + b"'. Try '"
            + program.encode() + b" --help'.\n")


def strict_alone(program):
    return (program + ": --strict goes only with --each. Try '" + program + " --help'.\n").encode()


def directory_holding(files):
    """Empties the directory the program works in and fills it with `files`."""
    def prepare(directory):
        shutil.rmtree(directory, ignore_errors=True)
        os.makedirs(directory)
        for name, content in files.items():
            with open(os.path.join(directory, name), "wb") as handle:
                handle.write(content)
    return prepare


def input_put_as_help_shows(executable, files, windows):
    """latticecross's help shows how to put an input into the shared
    directory; the commands it shows are run as shown: with sh (where they
    run the program and show its answer too, all in one turn of the
    directory), or on Windows with its command interpreter."""
    def prepare(directory):
        directory_holding(files)(directory)
        shown = subprocess.run(EMULATOR + [executable, "--help"], check=True,
                               stdout=subprocess.PIPE).stdout.decode()
        lines = shown.splitlines()
        first = "  echo " if windows else "  cd "
        start = next(i for i, line in enumerate(lines) if line.startswith(first))
        commands = list(itertools.takewhile(str.strip, lines[start:]))
        # Never the input written in place: a run could read it half written.
        assert not any(line.rstrip().endswith("input.txt") for line in commands[:1]), commands
        if windows:
            for command in commands:  # typed one after the other
                subprocess.run(EMULATOR + ["cmd", "/c", command.strip()], check=True,
                               stdout=subprocess.DEVNULL)
            return
        path = program_directory(executable) + os.pathsep + os.environ["PATH"]
        answer = subprocess.run(["sh", "-c", "\n".join(commands)], check=True,
                                stdout=subprocess.PIPE, env=dict(os.environ, PATH=path)).stdout
        assert answer == SHOWN_ANSWER, "the commands showed %r" % answer
    return prepare


def program_directory(executable):
    """A directory in which the shown commands find the program by its name:
    the build's own, or for a cross build one that holds a script of that
    name starting it under the emulator."""
    if not EMULATOR:
        return os.path.dirname(os.path.abspath(executable))
    shims = tempfile.mkdtemp(prefix="emulated-programs-")
    atexit.register(shutil.rmtree, shims, ignore_errors=True)
    shim = os.path.join(shims, os.path.basename(executable))
    with open(shim, "w") as handle:
        handle.write("#!/bin/sh\nexec %s \"$@\"\n"
                     % shlex.join([*EMULATOR, os.path.abspath(executable)]))
    os.chmod(shim, 0o755)
    return shims


SHOWN_ANSWER = b"POINT      2.00000000      2.00000000\r\n"


def cases(env):
    program = env["program"]
    workdir = env.get("workdir") or None
    windows = env["executable"].endswith(".exe")
    files, stdin, run_stdout, run_output = RUNS[program]
    # GNU's form: the program, the package and version, copyright, licence.
    version = (program + " (consolenumbers) " + env["version"] + "\n"
               "Copyright (c) 2026 consolenumbers developers\n"
               "License MIT: the terms are in the LICENSE that comes with the programs.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n").encode()
    help_pattern = help_text(program, workdir, windows)
    with_old = dict(files, **{"output.txt": OLD_OUTPUT})
    untouched = {name: content for name, content in with_old.items()}
    nothing_made = {"output.txt": ABSENT}

    def case(name, args, present, expect, **more):
        return Case(name, args=args, stdin=stdin, setup=directory_holding(present),
                    workdir=workdir, expect_files=expect, **more)

    refused = [argument for argument in REFUSED if not (windows and argument == "/?")]
    table = [
        case("help", ["--help"], with_old, untouched, stdout=help_pattern),
        case("version", ["--version"], with_old, untouched, stdout=version),
        case("help in an empty directory", ["--help"], {}, nothing_made, stdout=help_pattern),
        case("version in an empty directory", ["--version"], {}, nothing_made, stdout=version),
        # --help and --version win over every other argument, as in GNU's
        # programs: the first of them is answered.
        case("help first", ["--help", "--version", "-x"], with_old, untouched,
             stdout=help_pattern),
        case("version first", ["--version", "--help"], with_old, untouched, stdout=version),
        case("help after an unknown argument", ["-x", "--help"], with_old, untouched,
             stdout=help_pattern),
        case("version after --each and an operand", ["--each", "input.txt", "--version"],
             with_old, untouched, stdout=version),
        case("help after -- is an operand", ["--", "--help"], with_old, untouched,
             stderr=usage_error(program, b"--"), exit=2),
        # --each takes no operand: a file name given to it is refused, not
        # ignored while standard input is answered. Nothing is read.
        case("an operand after --each", ["--each", "input.txt"], with_old, untouched,
             stderr=usage_error(program, b"input.txt"), exit=2),
        case("an unknown option after --each --strict", ["--each", "--strict", "-v"], with_old,
             untouched, stderr=usage_error(program, b"-v"), exit=2),
        case("--strict without --each", ["--strict"], with_old, untouched,
             stderr=strict_alone(program), exit=2),
        # Refused before anything is opened: an answer file keeps its answer,
        # and none is made (gridfill makes one before it reads).
        case("an unknown argument in an empty directory", ["-h"], {}, nothing_made,
             stderr=usage_error(program, b"-h"), exit=2),
    ] + [
        case("refused %r" % argument, [argument], with_old, untouched,
             stderr=usage_error(program, argument.encode()), exit=2)
        for argument in refused
    ] + [
        # Without arguments the program answers its input as ever.
        case("no argument", [], with_old,
             {"output.txt": run_output if run_output is not ABSENT else OLD_OUTPUT},
             stdout=run_stdout),
        case("help to a full device", ["--help"], with_old, untouched, stdout_path="/dev/full",
             stderr=(program + ": cannot write to standard output\n").encode(), exit=1),
        case("version to a full device", ["--version"], with_old, untouched,
             stdout_path="/dev/full",
             stderr=(program + ": cannot write to standard output\n").encode(), exit=1),
        # Audit: a closed pipe and the file size limit ended these runs by a
        # signal, with no word.
        case("help to a closed pipe", ["--help"], with_old, untouched, stdout_closed_pipe=True,
             stderr=(program + ": cannot write to standard output\n").encode(), exit=1),
        Case("version beyond the file size limit", args=["--version"], file_size_limit=0,
             stdout_path="v", stderr=(program + ": cannot write to standard output\n").encode(),
             exit=1, expect_files={"v": b""}),
    ]
    if windows:
        table += [
            case("/? is help", ["/?"], with_old, untouched, stdout=help_pattern),
            case("/? first", ["/?", "-x"], with_old, untouched, stdout=help_pattern),
        ]
    else:
        # The argument is named byte for byte as it was given.
        table.append(case("refused non-ASCII", [b"-\xc3\xa9"], with_old, untouched,
                          stderr=usage_error(program, b"-\xc3\xa9"), exit=2))
        # Audit: a line break or an escape sequence in the argument split the
        # one line or reached the terminal. What a terminal would act on, or
        # is no character, is shown escaped; a backslash is doubled.
        table += [
            case("refused %r, shown escaped" % given, [given], with_old, untouched,
                 stderr=usage_error(program, shown), exit=2)
            for given, shown in [
                (b"-x\nlatticecross: fake", b"-x\\x0alatticecross: fake"),
                (b"\x1b[2J\x1b]0;title\x07", b"\\x1b[2J\\x1b]0;title\\x07"),
                (b"-\xc2\x9b31m \xff \x7f", b"-\\xc2\\x9b31m \\xff \\x7f"),
                (b"a\\b", b"a\\\\b"),
            ]
        ]
    if program == "latticecross":
        # echo writes its blank before the redirection, and a Windows line end.
        shown_input = b"0 0 4 4 0 4 4 0 \r\n" if windows else b"0 0 4 4 0 4 4 0\n"
        table.append(Case("input put as help shows", stdin=stdin, workdir=workdir,
                          setup=input_put_as_help_shows(env["executable"],
                                                        {"input.txt": b"1 1 1 1 1 1 1 1\n"},
                                                        windows),
                          expect_files={"input.txt": shown_input,
                                        "output.txt": b"POINT      2.00000000      2.00000000\r\n"}))
    return table
