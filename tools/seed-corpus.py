#!/usr/bin/env python3
"""Seeds fuzz/corpus/<program>_fuzz/ with the inputs of a program's black-box
case table (standard input, or the bytes of input.txt).

usage: tools/seed-corpus.py PROGRAM...
"""
import hashlib
import os
import sys
from collections import defaultdict

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "programs"))
import blackbox  # noqa: E402


class AnyValue(defaultdict):
    """An environment for case tables: every key reads as a placeholder path."""

    def __missing__(self, key):
        return "/nonexistent/" + key


def inputs_of(program):
    path = os.path.join(root, "tests", "programs", program + "_cases.py")
    for case in blackbox.load_cases(path, AnyValue()):
        data = case.files.get("input.txt", case.stdin)
        if isinstance(data, bytes) and len(data) <= 4096:
            yield data


def main():
    for program in sys.argv[1:]:
        directory = os.path.join(root, "fuzz", "corpus", program + "_fuzz")
        os.makedirs(directory, exist_ok=True)
        count = 0
        for data in inputs_of(program):
            name = hashlib.sha1(data).hexdigest()[:16]
            with open(os.path.join(directory, name), "wb") as handle:
                handle.write(data)
            count += 1
        print("%s: %d seeds" % (program, count))


if __name__ == "__main__":
    main()
