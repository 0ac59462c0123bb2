#!/usr/bin/env bash
# docs/many-inputs.md's several-machines recipes, taken from the document
# and run as printed there, on two hosts that are two sshd on 127.0.0.1 and
# 127.0.0.2 (engines.sh), each with a home of its own:
#
# - blocks over ssh (`--pipe`): primesplit's and gridfill's answers are
#   those of one --each run;
# - numbered pieces: the answers of an uninterrupted run, joined after the
#   document's check, are those of one --each run; interrupted by SIGINT
#   after some pieces, no answer file under its final name is partial, and
#   the same command again gives the same bytes, each piece run once to its
#   end; one piece cut by a file-size limit fails alone, the check names it,
#   and the same command again runs only that piece;
# - the hosts sharing one home, which is the directory the job runs in:
#   no piece and no answer is lost.
#
#   recipes_over_ssh.sh DOCUMENT BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
document=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
# shellcheck source=tests/programs/engines.sh
source "$here/engines.sh"
engines_begin "$build/engines/recipes_over_ssh" "$build"
work=$engines_work

engines_start_sshd hostA 127.0.0.1 "$work/homeA"
engines_start_sshd hostB 127.0.0.2 "$work/homeB"

recipe() { engines_recipe "$1" "$document"; }
pipe_recipe=$(recipe '^parallel --sshloginfile hosts.txt --pipe')
pieces_recipe=$(recipe 'transferfile')
check_recipe=$(recipe '^complete=yes')
# Smaller pieces and blocks than the document's, so that there are many.
[[ $pieces_recipe == *"-l 1000000 "* ]] || { echo "the pieces recipe cuts no 1000000-line pieces"; exit 1; }
pieces_recipe=${pieces_recipe/-l 1000000 /-l 1500 }
[[ $pipe_recipe == *"--block 10M"* ]] || { echo "the blocks recipe has no --block 10M"; exit 1; }
pipe_recipe=${pipe_recipe/--block 10M/--block 16k}

# Inputs: numbers with a few that fail, in several pieces.
seq -5 12000 | sed '2000s/$/x/; 7777s/^/+-/' >"$work/numbers.txt"
printf '%s\n' 12abc 2147483648 '' >>"$work/numbers.txt"
primesplit --each <"$work/numbers.txt" >"$work/expected.txt" || true
for i in $(seq 1 400); do
  echo "2 2 $((i % 7)) 3 2 $((i % 7 + 1)) -1 -1 -1 -1"
done >"$work/grids.txt"
echo '2 2 x' >>"$work/grids.txt"

# A job directory: the inputs, a hosts file, and HOME there (parallel's own
# files); the recipe runs there through the test's ssh settings.
new_job() {
  local directory=$1
  shift
  mkdir -p "$directory"
  cp "$work/numbers.txt" "$work/grids.txt" "$directory/"
  printf '%s\n' "$@" >"$directory/hosts.txt"
}
# run_in DIRECTORY SCRIPT: the script under sh, as a user's shell runs it.
run_in() {
  (cd "$1" && HOME=$1 sh -c "$2")
}

# 1. Blocks over ssh.
new_job "$work/blocks" 1/hostA 1/hostB
for case in "primesplit numbers.txt" "gridfill grids.txt"; do
  read -r program inputs <<<"$case"
  command=${pipe_recipe//primesplit/$program}
  command=${command//numbers.txt/$inputs}
  status=0
  run_in "$work/blocks" "$command" || status=$?
  "$program" --each <"$work/$inputs" >"$work/blocks/expected.txt" || true
  if [[ $status -ne 0 ]]; then
    fail "blocks over ssh, $program: parallel's exit $status"
  elif ! cmp -s "$work/blocks/answers.txt" "$work/blocks/expected.txt"; then
    fail "blocks over ssh, $program: the answers differ from one --each run"
    diff <(tr -d '\r' <"$work/blocks/expected.txt") <(tr -d '\r' <"$work/blocks/answers.txt") | head -n 10
  else
    say "blocks over ssh, $program: $(wc -l <"$work/$inputs") inputs, the answers of one --each run"
  fi
done

# The pieces' own answers, for telling a partial answer file.
mkdir "$work/pieces"
(cd "$work/pieces" && split -d -a 6 -l 1500 --additional-suffix=.in ../numbers.txt piece. &&
  for piece in piece.*.in; do primesplit --each <"$piece" >"${piece%.in}.expected" || true; done)
piece_count=$(find "$work/pieces" -name 'piece.*.in' | wc -l)

# The check, then the joined answers against one --each run.
check_and_compare() {
  local directory=$1 what=$2 output
  if ! output=$(run_in "$directory" "$check_recipe" 2>&1); then
    fail "$what: the check found the answers incomplete: $output"
  elif ! cmp -s "$directory/answers.txt" "$work/expected.txt"; then
    fail "$what: the joined answers differ from one --each run"
  else
    say "$what: $piece_count pieces checked and joined, the answers of one --each run"
  fi
}
finished_jobs() {
  [[ -f $1/jobs.log ]] || { echo 0; return; }
  awk 'NR > 1' "$1/jobs.log" | wc -l
}

# 2. Pieces, uninterrupted.
new_job "$work/whole" 1/hostA 1/hostB
status=0
run_in "$work/whole" "$pieces_recipe" || status=$?
[[ $status -eq 0 ]] || fail "pieces, uninterrupted: parallel's exit $status"
check_and_compare "$work/whole" "pieces, uninterrupted"

# 3. Interrupted with SIGINT, as Ctrl-C at a terminal sends it to the whole
# job, once some pieces are done; then the same command again.
new_job "$work/interrupted" 1/hostA 1/hostB
(cd "$work/interrupted" && HOME=$work/interrupted exec python3 -c '
import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execvp("sh", ["sh", "-c", sys.argv[1]])' "$pieces_recipe") &
job=$!
deadline=$((SECONDS + 120))
until (($(finished_jobs "$work/interrupted") >= 2)) || ((SECONDS > deadline)); do sleep 0.1; done
kill -INT -- "-$job" 2>/dev/null || true
wait "$job" || true
done_before=$(find "$work/interrupted" -name 'piece.*.out' | wc -l)
say "interrupted: $(finished_jobs "$work/interrupted") pieces logged, $done_before answer files"
((done_before < piece_count)) || fail "interrupted: the interruption came after every piece"
answers_whole "$work/interrupted" || fail "interrupted: an answer file under its final name is partial"
status=0
run_in "$work/interrupted" "$pieces_recipe" || status=$?
[[ $status -eq 0 ]] || fail "resumed: parallel's exit $status"
[[ $(finished_jobs "$work/interrupted") -eq $piece_count ]] ||
  fail "resumed: $(finished_jobs "$work/interrupted") pieces ran to their end for $piece_count pieces"
check_and_compare "$work/interrupted" "interrupted, then resumed"

# 4. One piece (the third) cut by a file-size limit on its first run.
new_job "$work/limited" 1/hostA 1/hostB
cat >"$work/hostbin/primesplit" <<EOF
#!/bin/sh
case \$(readlink /proc/\$\$/fd/0) in
  */piece.000002.in) if mkdir '$work/limited/limit-given' 2>/dev/null; then ulimit -f 1; fi ;;
esac
exec '$build/primesplit/primesplit' "\$@"
EOF
chmod +x "$work/hostbin/primesplit"
status=0
run_in "$work/limited" "$pieces_recipe" || status=$?
[[ $status -eq 1 ]] || fail "file-size limit: parallel's exit $status, not 1 (one piece failed)"
answers_whole "$work/limited" || fail "file-size limit: an answer file under its final name is partial"
[[ ! -e $work/limited/piece.000002.out ]] || fail "file-size limit: the cut piece has an answer file"
output=$(run_in "$work/limited" "$check_recipe" 2>&1) && fail "file-size limit: the check passed"
[[ $output == "missing or short: piece.000002.out" ]] || fail "file-size limit: the check said: $output"
[[ ! -e $work/limited/answers.txt ]] || fail "file-size limit: the answers were joined"
logged=$(finished_jobs "$work/limited")
status=0
run_in "$work/limited" "$pieces_recipe" || status=$?
[[ $status -eq 0 ]] || fail "file-size limit, rerun: parallel's exit $status"
rerun=$(awk 'NR > 1 + n { print $NF }' n="$logged" "$work/limited/jobs.log")
[[ $rerun == "piece.000002.out" ]] || fail "file-size limit, rerun: ran $(awk 'NR > 1 + n' n="$logged" "$work/limited/jobs.log" | wc -l) pieces: $rerun"
check_and_compare "$work/limited" "one piece cut by a file-size limit, then rerun alone"
rm "$work/hostbin/primesplit"

# 5. Two hosts sharing one home, which is where the job runs.
engines_start_sshd sharedA 127.0.0.1 "$work/shared"
engines_start_sshd sharedB 127.0.0.2 "$work/shared"
new_job "$work/shared" 1/sharedA 1/sharedB
status=0
run_in "$work/shared" "$pieces_recipe" || status=$?
[[ $status -eq 0 ]] || fail "shared home: parallel's exit $status"
[[ $(find "$work/shared" -maxdepth 1 -name 'piece.*.in' | wc -l) -eq $piece_count ]] || fail "shared home: pieces were removed"
check_and_compare "$work/shared" "two hosts sharing the job's home"

exit $((failures > 0))
