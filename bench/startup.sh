#!/usr/bin/env bash
# Times every program on a typical input, and gridfill on its worst case,
# against the floor program: all of them run in turn as fresh processes,
# round after round, in one run. Prints the README's table of medians and
# ratios to the statically linked floor.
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

# name, label, directory, standard input, executable; the floor first.
rows=(
  "floor|floor (C, static)|$work|$work/empty.in|$build/bench/floor"
  "primesplit|primesplit|$work|$work/primesplit.in|$build/primesplit/primesplit"
  "trikind|trikind|$work|$work/trikind.in|$build/trikind/trikind"
  "quadroots|quadroots|$work|$work/quadroots.in|$build/quadroots/quadroots"
  "segcross|segcross|$work/segcross|$work/empty.in|$build/segcross/segcross"
  "gridfill|gridfill 2 x 2|$work/gridfill|$work/empty.in|$build/gridfill/gridfill"
  "latticecross|latticecross|$work|$work/empty.in|$build/latticecross/latticecross"
  "gridfill-worst|gridfill worst case|$work/gridfill-worst|$work/empty.in|$build/gridfill/gridfill"
  "floor-dynamic|floor (C, dynamic)|$work|$work/empty.in|$build/bench/floor_dynamic"
)
args=()
declare -A labels
for row in "${rows[@]}"; do
  IFS='|' read -r name label directory input exe <<<"$row"
  [[ -x $exe ]] || continue
  labels[$name]=$label
  args+=("$name" "$directory" "$input" "$exe")
done

floor=
echo "| program              | median us | floor us  | ratio |"
echo "|----------------------|-----------|-----------|-------|"
while read -r name median _ _ ratio; do
  if [[ $name == floor ]]; then
    floor=$median
    continue
  fi
  printf '| %-20s | %9s | %9s | %5s |\n' "${labels[$name]}" "$median" "$floor" "$ratio"
done < <("$build/bench/startup_bench" "$runs" "${args[@]}")
