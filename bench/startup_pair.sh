#!/usr/bin/env bash
# Start-up of this tree's programs against another revision's, paired: both
# builds' programs run in turn as fresh processes in the same rounds, each
# build in directories of its own, on the inputs of bench/startup.sh.
#
# A start depends a little on the process before it (one that has just
# written a file slows the next), so each program's pair runs alone: with
# two programs, startup_bench's rounds start with each in turn, and each
# follows itself as often as the other.
# usage: bench/startup_pair.sh REVISION [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=$1
runs=${2:-1000}
commit=$(git -C "$root" rev-parse --verify "$revision^{commit}")
pair=$root/build/startup-pair
work=$pair/work
programs=(primesplit trikind quadroots segcross gridfill latticecross)

# Both builds with the same settings and the same latticecross directory.
build() {  # build SOURCE BUILD_DIR
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCN_BUILD_TESTS=OFF \
    -DCN_BUILD_BENCH=ON -DLATTICECROSS_WORKDIR="$work/lattice" >/dev/null
  cmake --build "$2" -j "$(nproc)" >/dev/null
}
mkdir -p "$pair" "$work/lattice"
if [[ ! -d $pair/source/.git && ! -f $pair/source/.git ]]; then
  git -C "$root" worktree add --detach "$pair/source" "$commit" >/dev/null 2>&1
fi
git -C "$pair/source" checkout -q --detach "$commit"
build "$pair/source" "$pair/other"
build "$root" "$pair/this"

# Where an executable lies counts too: the same file starts about 5 %
# faster from one directory than from another. So both builds' programs
# are copied side by side into one directory, fresh for each run.
rm -rf "${work:?}/bin"
mkdir -p "$work/bin"
for side in other this; do
  for program in "${programs[@]}"; do
    cp "$pair/$side/$program/$program" "$work/bin/$side-$program"
  done
done

for side in other this; do
  w=$work/$side
  mkdir -p "$w/segcross" "$w/gridfill"
  printf '360\n' >"$w/primesplit.in"
  printf '0 0 4 0 0 3\n\n' >"$w/trikind.in"
  printf '1 -3 2\n\n' >"$w/quadroots.in"
  printf '\n' >"$w/empty.in"
  printf '0 0 2 2 0 2 2 0\n' >"$w/segcross/input.txt"
  printf '2 2\n3 3\n3 3\n1 -1\n-1 1\n' >"$w/gridfill/input.txt"
done
printf '0 0 4 4 0 4 4 0\n' >"$work/lattice/input.txt"

row() {  # row SIDE PROGRAM: startup_bench's four fields for one program of one build
  local w=$work/$1
  case $2 in
    segcross | gridfill) echo "$1-$2" "$w/$2" "$w/empty.in" "$work/bin/$1-$2" ;;
    latticecross) echo "$1-$2" "$w" "$w/empty.in" "$work/bin/$1-$2" ;;
    *) echo "$1-$2" "$w" "$w/$2.in" "$work/bin/$1-$2" ;;
  esac
}
echo "$(date -u +%Y-%m-%d), load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(nproc) cores," \
  "$runs rounds a program, against $(git -C "$root" rev-parse --short "$commit")"
echo
echo "| program      | other us  | this us   | ratio |"
echo "|--------------|-----------|-----------|-------|"
for program in "${programs[@]}"; do
  read -ra other <<<"$(row other "$program")"
  read -ra this <<<"$(row this "$program")"
  declare -A median=()
  while read -r name value _; do
    median[$name]=$value
  done < <("$pair/this/bench/startup_bench" "$runs" "${other[@]}" "${this[@]}")
  a=${median[other-$program]} b=${median[this-$program]}
  printf '| %-12s | %9s | %9s | %5s |\n' "$program" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')"
done
