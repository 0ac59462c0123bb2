#!/usr/bin/env bash
# Builds the programs and runs each one on a sample input, showing input and answer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Only what the build and the runs below need: no architecture, source list
# or cross compiler (those are tools/test.sh's).
tools/install-deps.sh build
bin=$root/build/demo
work=$(mktemp -d /tmp/demo-XXXXXX)
trap 'rm -rf "$work"' EXIT
# latticecross works in a directory fixed when it is built; the demo builds
# it with a scratch directory of its own.
cmake -S . -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCN_BUILD_TESTS=OFF \
  -DLATTICECROSS_WORKDIR="$bin/latticecross-work" >/dev/null
cmake --build "$bin" -j "$(nproc)"

show() {  # show LABEL BYTES: the bytes with CR and LF made visible
  printf '%s: ' "$1"
  printf '%s' "$2" | python3 -c 'import sys; print(repr(sys.stdin.buffer.read())[2:-1])'
}

stdin_program() {  # stdin_program NAME INPUT
  local name=$1 input=$2
  [[ -x $bin/$name/$name ]] || return 0
  echo "== $name"
  show "standard input " "$input"
  local answer status=0
  answer=$(printf '%s' "$input" | "$bin/$name/$name"; echo x) || status=$?
  show "standard output" "${answer%x}"
  echo "exit code: $status"
}

file_program() {  # file_program NAME INPUT [DIRECTORY]
  local name=$1 input=$2 directory=${3:-$work/$1}
  [[ -x $bin/$name/$name ]] || return 0
  echo "== $name (in $directory)"
  mkdir -p "$directory"
  printf '%s' "$input" >"$directory/input.txt"
  rm -f "$directory/output.txt"
  local status=0
  (cd "$directory" && "$bin/$name/$name") || status=$?
  show "input.txt " "$input"
  local content
  content=$(cat "$directory/output.txt" 2>/dev/null; echo x)
  show "output.txt" "${content%x}"
  echo "exit code: $status"
}

stdin_program primesplit $'360\n'
stdin_program trikind $'0 0 4 0 0 3\n\n'
stdin_program quadroots $'1 -3 2\n\n'
file_program segcross $'0 0 2 2 0 2 2 0\n'
file_program gridfill $'2 2\n3 3\n3 3\n1 -1\n-1 1\n'
file_program latticecross $'0 0 4 4 0 4 4 0\n' "$bin/latticecross-work"
