#!/usr/bin/env bash
# What a directory that once held many names costs a latticecross run: a
# file system does not shrink a directory when its names are removed, so
# whatever reads it pays for every name it once held. Builds latticecross
# twice (one for a fresh working directory, one for a directory in which
# ENTRIES names were made and then removed) and times both in the same
# rounds, as fresh processes (bench/startup_bench.c). With OTHER, the
# sources of another version, its two builds are timed in the same rounds.
# usage: bench/emptied_directory.sh [ENTRIES] [ROUNDS] [OTHER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
entries=${1:-1000000}
rounds=${2:-300}
other=${3:-}
work=$root/build/bench-emptied
mkdir -p "$work"

# build NAME SOURCE DIRECTORY: latticecross of SOURCE working in DIRECTORY.
build() {
  mkdir -p "$3"
  printf '0 0 4 4 0 4 4 0\n' >"$3/input.txt"
  cmake -S "$2" -B "$work/$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCN_BUILD_TESTS=OFF \
    -DCN_BUILD_BENCH=ON -DLATTICECROSS_WORKDIR="$3" >/dev/null
  cmake --build "$work/$1" -j "$(nproc)" --target latticecross startup_bench >/dev/null
}
rm -rf "$work/fresh" "$work/emptied"
build this-fresh "$root" "$work/fresh"
build this-emptied "$root" "$work/emptied"
rows=(this-fresh "$work/fresh" this-emptied "$work/emptied")
if [[ -n $other ]]; then
  build other-fresh "$other" "$work/fresh"
  build other-emptied "$other" "$work/emptied"
  rows+=(other-fresh "$work/fresh" other-emptied "$work/emptied")
fi

# The names a flood of stray answer files would have, made and removed.
python3 - "$work/emptied" "$entries" <<'EOF'
import os
import sys
directory, count = sys.argv[1], int(sys.argv[2])
for number in range(1, count + 1):
    os.mknod(os.path.join(directory, "output.txt.~%016x" % number))
for number in range(1, count + 1):
    os.unlink(os.path.join(directory, "output.txt.~%016x" % number))
EOF
sync
printf '\n' >"$work/empty.in"
args=()
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  args+=("${rows[i]}" "${rows[i + 1]}" "$work/empty.in" "$work/${rows[i]}/latticecross/latticecross")
done
echo "$(date -u +%Y-%m-%d), load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(nproc) cores," \
  "$rounds rounds; the emptied directory is $(stat -c %s "$work/emptied") bytes"
echo "name median_us min_us max_us ratio_to_the_first"
"$work/this-fresh/bench/startup_bench" "$rounds" "${args[@]}"
