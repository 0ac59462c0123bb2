#!/usr/bin/env bash
# usage: bench/many_inputs.sh BUILD_DIR [COUNT] [JOBS]
# Throughput of docs/many-inputs.md's recipes: COUNT seeded inputs (10000)
# per program, answered with GNU parallel, JOBS jobs at a time (the number
# of cores), and by the same loop as one job for comparison. Prints inputs
# per second. latticecross runs one input at a time in the directory of
# BUILD_DIR's test build (write, rename, run, read in one flock turn), as
# its recipe does.
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-10000}
jobs=${3:-$(nproc)}
work=$(mktemp -d /tmp/many-inputs-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in segcross gridfill trikind primesplit quadroots; do
  ln -s "$build/$program/$program" "$work/bin/$program"
done
export PATH=$work/bin:$PATH
cd "$work"

# Seeded inputs, one per line (a grid's numbers too: gridfill reads line
# ends as blanks).
awk -v n="$count" 'BEGIN { srand(1);
  for (i = 0; i < n; i++) {
    s = ""; for (j = 0; j < 8; j++) s = s " " int(rand() * 2001) - 1000; print s > "segcross.txt"
    s = ""; for (j = 0; j < 6; j++) s = s " " int(rand() * 201) - 100; print s > "trikind.txt"
    print int(rand() * 2147483647) > "primesplit.txt"
    print int(rand() * 21) - 10, int(rand() * 21) - 10, int(rand() * 21) - 10 > "quadroots.txt"
    a = int(rand() * 9) + 1; b = int(rand() * 9) + 1; c = int(rand() * 9) + 1; d = int(rand() * 9) + 1
    print "2 2", a + b, c + d, a + c, b + d, a, -1, -1, d > "gridfill.txt"
  } }'

rate() {  # rate NAME COMMAND...: runs COMMAND, prints COUNT / its wall time
  local name=$1 start end
  shift
  start=$(date +%s.%N)
  "$@" >"$work/answers" 2>/dev/null || true
  end=$(date +%s.%N)
  lines=$(wc -l <"$work/answers")
  awk -v n="$count" -v s="$start" -v e="$end" -v name="$name" -v lines="$lines" \
    'BEGIN { printf "%-34s %6.0f inputs/s  (%.1f s, %d answer lines)\n", name, n / (e - s), e - s, lines }'
}

# The recipes of docs/many-inputs.md, and the same loops run as one job.
stdin_loop='while read -r line; do echo "$line" | $0; done'
quadroots_loop='while read -r line; do echo "$line" | quadroots | tail -n +2; done'
primesplit_loop='while read -r n; do printf %s "$n" | primesplit && echo; done'
directory_loop='dir=$(mktemp -d) && cd "$dir" && while read -r line; do echo "$line" > input.txt && $0 && cat output.txt; done; rm -rf "$dir"'
recipe() {  # recipe LOOP PROGRAM: the loop in parallel jobs of 1,000
  parallel -j"$jobs" -k --pipe -N 1000 -q sh -c "$1" "$2" <"$2.txt"
}
alone() {  # alone LOOP PROGRAM: the loop as one job
  sh -c "$1" "$2" <"$2.txt"
}

for way in recipe alone; do
  label=$([[ $way == recipe ]] && echo "parallel -j$jobs" || echo "one loop")
  rate "trikind, $label" $way "$stdin_loop" trikind
  rate "quadroots, $label" $way "$quadroots_loop" quadroots
  rate "primesplit, $label" $way "$primesplit_loop" primesplit
  rate "segcross, $label" $way "$directory_loop" segcross
  rate "gridfill, $label" $way "$directory_loop" gridfill
done
rate "primesplit, xargs -P$jobs" xargs -P "$jobs" -n 1 sh -c 'echo "$(printf %s "$1" | primesplit)"' sh <primesplit.txt

# latticecross: the test build's directory, one input at a time, each in one
# flock turn of the directory (the recipe).
test_build=$build/tests/programs/latticecross_test_workdir
if [[ -x $test_build/latticecross ]]; then
  dir=$(sed -n 's/.*"\(\/.*\)".*/\1/p' "$test_build-work_directory.cpp" | head -1)
  mkdir -p "$dir"
  ln -s "$test_build/latticecross" "$work/bin/latticecross"
  loop_latticecross() {
    while read -r line; do
      flock "$dir" sh -c 'cd "$0" && echo "$1" > .in.$$ && mv -f .in.$$ input.txt && latticecross && cat output.txt' "$dir" "$line"
    done <segcross.txt
  }
  rate "latticecross, flock turns" loop_latticecross
fi
