#!/usr/bin/env bash
# docs/many-inputs.md's several-machines recipe, run as it is written there
# through GNU parallel's --ssh with a stand-in for ssh that runs the command
# on this machine: the inputs cut into blocks (small ones here, so that
# there are many), sent to two "hosts" and answered there by --each, and the
# answers put back together in order. They must be exactly those of one
# --each run over all the inputs.
#
#   each_over_ssh.sh DOCUMENT BUILD_DIR
set -euo pipefail
document=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/each-over-ssh-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in primesplit gridfill; do ln -s "$build/$program/$program" "$work/bin/$program"; done
export PATH=$work/bin:$PATH
cd "$work"

# The stand-in: drops ssh's options and the host, and runs the rest here,
# with SHELL set as a login on the host sets it: parallel's worker starts the
# command with the host's $SHELL, and a test runner's environment may have none.
cat >ssh <<'STANDIN'
#!/bin/sh
export SHELL=/bin/sh
while [ $# -gt 0 ]; do
  case $1 in -l | -p | -o | -i | -S) shift 2 ;; -*) shift ;; *) shift; break ;; esac
done
[ "${1-}" = -- ] && shift
exec sh -c "$*"
STANDIN
chmod +x ssh
printf '2/alice@hostA\n1/bob@hostB\n' >hosts.txt

recipe=$(grep -m 1 '^parallel --sshloginfile hosts.txt --pipe' "$document")
[[ -n $recipe ]] || { echo "no several-machines recipe in $document"; exit 1; }
echo "recipe: $recipe"

seq -5 30000 >numbers.txt
printf '%s\n' 12abc 2147483648 '' >>numbers.txt
for i in $(seq 1 400); do
  echo "2 2 $((i % 7)) 3 2 $((i % 7 + 1)) -1 -1 -1 -1"
done >grids.txt
failed=0
for case in "primesplit numbers.txt" "gridfill grids.txt"; do
  read -r program inputs <<<"$case"
  command=${recipe//primesplit/$program}
  command=${command//numbers.txt/$inputs}
  command=${command/--block 10M/--block 16k}
  command=${command/parallel /parallel --ssh .\/ssh }
  status=0
  eval "$command" || status=$?
  "$program" --each <"$inputs" >expected.txt || true
  if cmp -s answers.txt expected.txt; then
    echo "$program: $(wc -l <"$inputs") inputs over two hosts, the same answers in order (parallel's exit $status)"
  else
    echo "$program: the answers differ from one --each run (parallel's exit $status)"
    diff <(tr -d '\r' <expected.txt) <(tr -d '\r' <answers.txt) | head -n 10
    failed=1
  fi
done
exit $failed
