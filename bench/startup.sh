#!/usr/bin/env bash
# Times every program on a typical input, and gridfill on its worst case,
# against the floor program that does the same I/O: all of them run in turn
# as fresh processes, round after round, in one run. Prints the table of
# docs/performance.md, of medians and ratios to the statically linked floors.
# The first line says when, under what load and on how many cores; the
# last row is /bin/true, timed in the same rounds.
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

printf '360\n' >"$work/primesplit.in"
printf '0 0 4 0 0 3\n\n' >"$work/trikind.in"
printf '1 -3 2\n\n' >"$work/quadroots.in"
printf '\n' >"$work/empty.in"
mkdir -p "$work/segcross" "$work/gridfill" "$work/gridfill-worst"
printf '0 0 2 2 0 2 2 0\n' >"$work/segcross/input.txt"
printf '2 2\n3 3\n3 3\n1 -1\n-1 1\n' >"$work/gridfill/input.txt"
python3 "$root/bench/gridfill_worst_case.py" >"$work/gridfill-worst/input.txt"
printf '0 0 4 4 0 4 4 0\n' >"$work/lattice/input.txt"

mkdir -p "$work/floor-files"
printf '0 0 2 2 0 2 2 0\n' >"$work/floor-files/input.txt"

# name, label, the floor it is compared with, directory, standard input,
# executable. A program that works on files is compared with the floor that
# opens "input.txt" and creates "output.txt"; one on the standard streams with
# the floor that reads and writes those.
rows=(
  "floor|floor (C, static)|floor|$work|$work/empty.in|$build/bench/floor"
  "floor-files|floor, files (C, static)|floor-files|$work/floor-files|$work/empty.in|$build/bench/floor_files"
  "primesplit|primesplit|floor|$work|$work/primesplit.in|$build/primesplit/primesplit"
  "trikind|trikind|floor|$work|$work/trikind.in|$build/trikind/trikind"
  "quadroots|quadroots|floor|$work|$work/quadroots.in|$build/quadroots/quadroots"
  "segcross|segcross|floor-files|$work/segcross|$work/empty.in|$build/segcross/segcross"
  "gridfill|gridfill 2 x 2|floor-files|$work/gridfill|$work/empty.in|$build/gridfill/gridfill"
  "latticecross|latticecross|floor-files|$work|$work/empty.in|$build/latticecross/latticecross"
  "gridfill-worst|gridfill worst case|floor-files|$work/gridfill-worst|$work/empty.in|$build/gridfill/gridfill"
  "floor-dynamic|floor (C, dynamic)|floor|$work|$work/empty.in|$build/bench/floor_dynamic"
  "true|/bin/true (the machine's own floor)|floor|$work|$work/empty.in|/bin/true"
)
args=()
declare -A labels floorOf median
for row in "${rows[@]}"; do
  IFS='|' read -r name label floorName directory input exe <<<"$row"
  [[ -x $exe ]] || continue
  labels[$name]=$label
  floorOf[$name]=$floorName
  args+=("$name" "$directory" "$input" "$exe")
done

names=()
while read -r name value _; do
  names+=("$name")
  median[$name]=$value
done < <("$build/bench/startup_bench" "$runs" "${args[@]}")

# When and under what load the figures were taken, so that a reader can
# scale them: /bin/true is timed in the same rounds as the programs.
echo "$(date -u +%Y-%m-%d), load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(nproc) cores, $runs rounds"
echo
echo "| program                  | median us | floor us  | ratio |"
echo "|--------------------------|-----------|-----------|-------|"
for name in "${names[@]}"; do
  floorName=${floorOf[$name]}
  [[ $name == "$floorName" ]] && continue
  printf '| %-24s | %9s | %9s | %5s |\n' "${labels[$name]}" "${median[$name]}" \
    "${median[$floorName]}" "$(awk -v a="${median[$name]}" -v b="${median[$floorName]}" \
    'BEGIN { printf "%.2f", a / b }')"
done
