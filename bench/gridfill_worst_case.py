#!/usr/bin/env python3
"""Writes gridfill's slowest input to standard output: 200 rows and 53 columns
(the most nodes the network allows, with the most cells), every cell unknown,
and large sums that can all be met.

The sums follow a fixed formula that bench/gridfill_bench.cpp repeats, so the
benchmark and a whole-process timing run the same matrix:
  column j (1..53):  2147483647 - (j * 2654435761 mod 600000000)
  row i (1..199):    T div 200 + (i * 2654435761 mod 2000001) - 1000000
  row 200:           T less rows 1..199, where T is the total of the columns.
"""
import sys

ROWS, COLUMNS = 200, 53
MULTIPLIER = 2654435761


def sums():
    columns = [2147483647 - (j * MULTIPLIER % 600000000) for j in range(1, COLUMNS + 1)]
    total = sum(columns)
    rows = [total // ROWS + (i * MULTIPLIER % 2000001) - 1000000 for i in range(1, ROWS)]
    rows.append(total - sum(rows))
    assert all(0 <= v <= 2147483647 for v in rows + columns)
    return rows, columns


def main():
    rows, columns = sums()
    out = ["%d %d" % (ROWS, COLUMNS), " ".join(map(str, rows)), " ".join(map(str, columns))]
    out += [" ".join(["-1"] * COLUMNS)] * ROWS
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
