#!/usr/bin/env bash
# docs/many-inputs.md's Slurm recipe, taken from the document and run as
# printed there through `sbatch --array` on a single-node Slurm of two CPUs
# (engines.sh), then the document's check and join:
#
# - uninterrupted: the answers of one --each run, and every task COMPLETED
#   with exit code 0, though some pieces hold inputs that fail;
# - `scancel` in mid-array, while tasks are writing: no answer file under
#   its final name is partial, and the same command again completes the
#   rest without running the finished pieces again;
# - one piece cut by a file-size limit: its task alone FAILED, the check
#   names it, and the same command again runs that piece alone.
#
#   recipes_on_slurm.sh DOCUMENT BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
document=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
# shellcheck source=tests/programs/engines.sh
source "$here/engines.sh"
engines_begin "$build/engines/recipes_on_slurm" "$build"
work=$engines_work
engines_start_slurm
# The tasks find the programs, and the stand-ins below, on the PATH that
# sbatch passes on.
export PATH=$work/hostbin:$PATH

recipe() { engines_recipe "$1" "$document"; }
slurm_recipe=$(recipe '^sbatch --array')
check_recipe=$(recipe '^complete=yes')
[[ $slurm_recipe == *"-l 20000000 "* ]] || { echo "the Slurm recipe cuts no 20000000-line pieces"; exit 1; }
slurm_recipe=${slurm_recipe/-l 20000000 /-l 1500 }

seq -5 12000 | sed '2000s/$/x/; 7777s/^/+-/' >"$work/numbers.txt"
printf '%s\n' 12abc 2147483648 '' >>"$work/numbers.txt"
primesplit --each <"$work/numbers.txt" >"$work/expected.txt" || true
mkdir "$work/pieces"
(cd "$work/pieces" && split -d -a 6 -l 1500 --additional-suffix=.in ../numbers.txt piece. &&
  for piece in piece.*.in; do primesplit --each <"$piece" >"${piece%.in}.expected" || true; done)
piece_count=$(find "$work/pieces" -name 'piece.*.in' | wc -l)

# submit DIRECTORY: the recipe there, under sh; prints the job's id.
submit() {
  local output
  output=$(cd "$1" && sh -c "$slurm_recipe") || { echo "sbatch failed: $output" >&2; return 1; }
  sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' <<<"$output"
}
# The array's tasks as "INDEX STATE EXITCODE", one a line.
task_states() {
  scontrol -o show job "$1" |
    sed -n 's/.*ArrayTaskId=\([0-9]*\) .*JobState=\([A-Z_]*\) .*ExitCode=\([0-9:]*\).*/\1 \2 \3/p' | sort -n
}
check_and_compare() {
  local directory=$1 what=$2 output
  if ! output=$(cd "$directory" && sh -c "$check_recipe" 2>&1); then
    fail "$what: the check found the answers incomplete: $output"
  elif ! cmp -s "$directory/answers.txt" "$work/expected.txt"; then
    fail "$what: the joined answers differ from one --each run"
  else
    say "$what: $piece_count pieces checked and joined, the answers of one --each run"
  fi
}
# Each answer file's identity, to tell which pieces ran again.
identities() {
  (cd "$1" && stat -c '%n %i %Y' piece.*.out 2>/dev/null || true)
}
new_job() {
  mkdir -p "$1"
  cp "$work/numbers.txt" "$1/"
}

# 1. Uninterrupted.
new_job "$work/whole"
job=$(submit "$work/whole")
engines_wait_job "$job" 120 || fail "uninterrupted: the array did not end"
states=$(task_states "$job")
[[ $(grep -c ' COMPLETED 0:0$' <<<"$states") -eq $piece_count ]] ||
  fail "uninterrupted: not every task COMPLETED with 0: $states"
check_and_compare "$work/whole" "uninterrupted, $piece_count tasks COMPLETED"

# 2. scancel while tasks write: the pieces from the fourth on write part of
# their answers, then wait.
cat >"$work/hostbin/primesplit" <<EOF
#!/bin/bash
set -o pipefail
case \$(readlink /proc/\$\$/fd/0) in
  */piece.00000[0-2].in) exec '$build/primesplit/primesplit' "\$@" ;;
esac
'$build/primesplit/primesplit' "\$@" | { head -c 4000; sleep 300; cat; }
EOF
chmod +x "$work/hostbin/primesplit"
new_job "$work/cancelled"
job=$(submit "$work/cancelled")
deadline=$((SECONDS + 60))
until [[ $(find "$work/cancelled" -name 'piece.*.out' | wc -l) -ge 3 &&
  -n $(find "$work/cancelled" -name 'piece.*.part.*' -size +0) ]]; do
  ((SECONDS < deadline)) || { fail "scancel: the tasks did not get going"; break; }
  sleep 0.2
done
scancel "$job"
engines_wait_job "$job" 60 || fail "scancel: the array did not end"
say "cancelled: $(find "$work/cancelled" -name 'piece.*.out' | wc -l) answer files," \
  "$(find "$work/cancelled" -name 'piece.*.part.*' | wc -l) partial ones under a temporary name"
answers_whole "$work/cancelled" || fail "scancel: an answer file under its final name is partial"
rm "$work/hostbin/primesplit"
before=$(identities "$work/cancelled")
job=$(submit "$work/cancelled")
engines_wait_job "$job" 120 || fail "resubmitted: the array did not end"
after=$(identities "$work/cancelled")
[[ -z $(comm -23 <(echo "$before") <(echo "$after")) ]] || fail "resubmitted: finished pieces ran again"
check_and_compare "$work/cancelled" "cancelled in mid-array, then submitted again"

# 3. One piece (the third) cut by a file-size limit on its first run.
new_job "$work/limited"
cat >"$work/hostbin/primesplit" <<EOF
#!/bin/sh
case \$(readlink /proc/\$\$/fd/0) in
  */piece.000002.in) if mkdir '$work/limited/limit-given' 2>/dev/null; then ulimit -f 1; fi ;;
esac
exec '$build/primesplit/primesplit' "\$@"
EOF
chmod +x "$work/hostbin/primesplit"
job=$(submit "$work/limited")
engines_wait_job "$job" 120 || fail "file-size limit: the array did not end"
failed=$(task_states "$job" | awk '$2 != "COMPLETED" || $3 != "0:0"')
[[ $failed == "2 FAILED 1:0" ]] || fail "file-size limit: the tasks that did not complete: ${failed:-none}"
answers_whole "$work/limited" || fail "file-size limit: an answer file under its final name is partial"
output=$(cd "$work/limited" && sh -c "$check_recipe" 2>&1) && fail "file-size limit: the check passed"
[[ $output == "missing or short: piece.000002.out" ]] || fail "file-size limit: the check said: $output"
before=$(identities "$work/limited")
job=$(submit "$work/limited")
engines_wait_job "$job" 120 || fail "file-size limit, again: the array did not end"
changed=$(comm -13 <(echo "$before") <(echo "$(identities "$work/limited")") | cut -d ' ' -f 1)
[[ $changed == "piece.000002.out" ]] || fail "file-size limit, again: the answer files written: $changed"
check_and_compare "$work/limited" "one piece cut by a file-size limit, then run again alone"
rm "$work/hostbin/primesplit"

exit $((failures > 0))
