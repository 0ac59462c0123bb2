"""--help and --version of one program, and the arguments it ignores.

env: program (its name), version (the project's), and for latticecross
workdir, the directory where the build under test keeps its files. Neither
option may open, create or empty a file: every case starts from a directory
holding input.txt and an older output.txt, or from an empty one, and checks
them afterwards.
"""
import os
import re
import shutil

from blackbox import ABSENT, Case, Pattern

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


def help_text(program, workdir):
    """The help: usage, where it reads and writes, the options, the manual page."""
    name = re.escape(program.encode())
    if program in ("segcross", "gridfill", "latticecross"):
        places = [b"input.txt", b"output.txt"]
    else:
        places = [b"standard input", b"standard output"]
    if workdir:
        places.append(workdir.encode())
    must_mention = b"".join(b"(?=.*" + re.escape(place) + b")" for place in places)
    return Pattern(must_mention + b"Usage: " + name + rb" \[--help \| --version\]\n"
                   + rb".*\n  --help     print this help and exit\n"
                   + rb"  --version  print the version and exit\n"
                   + rb"Any other argument is ignored\.\n"
                   + b"Manual page: " + name + rb"\(1\), shown by: man " + name + b"\n")


def directory_holding(files):
    """Empties the directory the program works in and fills it with `files`."""
    def prepare(directory):
        shutil.rmtree(directory, ignore_errors=True)
        os.makedirs(directory)
        for name, content in files.items():
            with open(os.path.join(directory, name), "wb") as handle:
                handle.write(content)
    return prepare


def cases(env):
    program = env["program"]
    workdir = env.get("workdir") or None
    files, stdin, run_stdout, run_output = RUNS[program]
    version = (program + " " + env["version"] + "\n").encode()
    help_pattern = help_text(program, workdir)
    with_old = dict(files, **{"output.txt": OLD_OUTPUT})
    untouched = {name: content for name, content in with_old.items()}
    nothing_made = {"output.txt": ABSENT}

    def case(name, args, present, expect, **more):
        return Case(name, args=args, stdin=stdin, setup=directory_holding(present),
                    workdir=workdir, expect_files=expect, **more)

    return [
        case("help", ["--help"], with_old, untouched, stdout=help_pattern),
        case("version", ["--version"], with_old, untouched, stdout=version),
        case("help in an empty directory", ["--help"], {}, nothing_made, stdout=help_pattern),
        case("version in an empty directory", ["--version"], {}, nothing_made, stdout=version),
        # The first of the two options decides, wherever it stands.
        case("version first", ["-x", "--version", "--help"], with_old, untouched, stdout=version),
        case("help first", ["input.txt", "--help", "--version"], with_old, untouched,
             stdout=help_pattern),
        # Anything else is ignored as before: the program answers its input.
        case("other arguments", ["-h", "--help=1", "-V", "--Version", "help", "--"], with_old,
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
