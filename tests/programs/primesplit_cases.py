"""primesplit: one integer on standard input, its factorisation on standard output."""
import atexit
import os
import shutil
import tempfile

from blackbox import Case, first_status_query_fails, io_report

MODULE = "primesplit"

ANSWERS = [
    (b"1", b"1="),
    (b"2", b"2=2"),
    (b"4", b"4=2*2"),
    (b"6", b"6=2*3"),
    (b"12", b"12=2*2*3"),
    (b"97", b"97=97"),
    (b"360", b"360=2*2*2*3*3*5"),
    (b"1001", b"1001=7*11*13"),
    (b"65536", b"65536=" + b"*".join([b"2"] * 16)),
    (b"0", b"0=0"),
    (b"-12", b"-12=-12"),
    (b"-2147483648", b"-2147483648=-2147483648"),
    (b"2147483647", b"2147483647=2147483647"),
    (b"2147483646", b"2147483646=2*3*3*7*11*31*151*331"),
    (b"2147395600", b"2147395600=2*2*2*2*5*5*7*7*331*331"),
    (b"", b"0=0"),
    (b"12 34", b"12=2*2*3"),
    # Integer token forms.
    (b"007", b"7=7"),
    (b"-0", b"0=0"),
    (b"+15", b"15=3*5"),
    (b"$1F", b"31=31"),
    (b"0x1f", b"31=31"),
    (b"0X1F", b"31=31"),
    (b"x1f", b"31=31"),
    (b"$FFFFFFFF", b"-1=-1"),
    (b"$80000000", b"-2147483648=-2147483648"),
    (b"$000000010", b"16=2*2*2*2"),
    (b"-$10", b"-16=-16"),
    (b"+0x10", b"16=2*2*2*2"),
    # Blanks are every byte 0..32; Ctrl-Z ends the input.
    (b" \t\r\n\x00\x01\x1f 221\r\n", b"221=13*17"),
    (b"   \t\r\n ", b"0=0"),
    (b"\x1a91", b"0=0"),
    (b"91\x1a7", b"91=7*13"),
    # A token longer than 32 bytes is cut after 32; only the first part is read.
    (b"0" * 31 + b"77", b"7=7"),
]

MALFORMED = [b"2147483648", b"-2147483649", b"abc", b"1.5", b"12abc", b"--1", b"+", b"-",
             b"0x", b"$", b"x", b"$123456789", b"0x1g", b"1e3", b"1" * 33, b"4294967296",
             b"99999999999999999999999999999999"]


def cases(env):
    table = []
    for given, answer in ANSWERS:
        table.append(Case("answer for %r" % given, stdin=given, stdout=answer))
    for token in MALFORMED:
        table.append(Case("malformed %r" % token, stdin=token + b"\n",
                          stderr=io_report(106, MODULE), exit=1))
    table.append(Case("output on a full device", stdin=b"12", stdout_path="/dev/full",
                      stderr=io_report(101, MODULE), exit=1))
    # Audit: the answer to a file went out only at the end, whose failure
    # passed as success; a file size limit killed the run with SIGXFSZ.
    table.append(Case("output to a file on a full disk", stdin=b"12", stdout_path="answer.txt",
                      file_size_limit=0, stderr=io_report(101, MODULE), exit=1,
                      expect_files={"answer.txt": b""}))
    # The first report stands: the failed write-out after it is not reported.
    table.append(Case("malformed number, output to a file on a full disk", stdin=b"x",
                      stdout_path="answer.txt", file_size_limit=0,
                      stderr=io_report(106, MODULE), exit=1))
    table.append(Case("standard output closed", stdin=b"12", closed=(1,),
                      stderr=io_report(105, MODULE), exit=1))
    # Audit: when the type of standard output could not be told, the number
    # was lost but the "=" after it written. Nothing follows a failure.
    directory = tempfile.mkdtemp(prefix="primesplit-")
    atexit.register(shutil.rmtree, directory, True)
    answer = os.path.join(directory, "answer.txt")
    table.append(Case("standard output's type cannot be told", stdin=b"360", stdout_path=answer,
                      wrapper=first_status_query_fails(answer),
                      stderr=io_report(105, MODULE), exit=1, expect_files={answer: b""}))
    return table
