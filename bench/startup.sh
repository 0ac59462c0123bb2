#!/usr/bin/env bash
# Times every program on a typical input against the floor program, as whole
# processes run alternately, and prints a table of medians and ratios.
# usage: bench/startup.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-400}
build=$root/build/bench
work=$build/startup-work
mkdir -p "$work/lattice"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCN_BUILD_TESTS=OFF \
  -DCN_BUILD_BENCH=ON -DLATTICECROSS_WORKDIR="$work/lattice" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

bench() {  # bench NAME DIRECTORY STDIN_FILE
  local exe=$build/$1/$1
  [[ -x $exe ]] || return 0
  "$build/bench/startup_bench" "$runs" "$2" "$3" "$exe" "$build/bench/floor" |
    awk -v name="$1" '/^floor/ {floor=$3} /median/ && !/^floor/ {prog=$3} /^ratio/ {ratio=$2}
      END {printf "| %-12s | %9s | %9s | %5s |\n", name, prog, floor, ratio}'
}

printf '360\n' >"$work/primesplit.in"
printf '0 0 4 0 0 3\n\n' >"$work/trikind.in"
printf '1 -3 2\n\n' >"$work/quadroots.in"
printf '\n' >"$work/empty.in"
mkdir -p "$work/segcross" "$work/gridfill"
printf '0 0 2 2 0 2 2 0\n' >"$work/segcross/input.txt"
printf '2 2\n3 3\n3 3\n1 -1\n-1 1\n' >"$work/gridfill/input.txt"
printf '0 0 4 4 0 4 4 0\n' >"$work/lattice/input.txt"

echo "| program      | median us | floor us  | ratio |"
echo "|--------------|-----------|-----------|-------|"
bench primesplit "$work" "$work/primesplit.in"
bench trikind "$work" "$work/trikind.in"
bench quadroots "$work" "$work/quadroots.in"
bench segcross "$work/segcross" "$work/empty.in"
bench gridfill "$work/gridfill" "$work/empty.in"
bench latticecross "$work" "$work/empty.in"
if [[ -x $build/gridfill/gridfill && -x $root/bench/gridfill_worst_case.py ]]; then
  mkdir -p "$work/gridfill-worst"
  python3 "$root/bench/gridfill_worst_case.py" >"$work/gridfill-worst/input.txt"
  echo
  echo "gridfill worst case (200 x 53, every cell unknown):"
  "$build/bench/startup_bench" "$runs" "$work/gridfill-worst" "$work/empty.in" \
    "$build/gridfill/gridfill" "$build/bench/floor"
fi
