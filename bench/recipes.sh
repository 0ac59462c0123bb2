#!/usr/bin/env bash
# usage: bench/recipes.sh BUILD_DIR N
# Times docs/many-inputs.md's several-machines and Slurm recipes, taken from
# the document as printed, on the numbers 1 to N, on the engines that the
# tests start (tests/programs/engines.sh: two sshd on 127.0.0.1 and
# 127.0.0.2, a single-node Slurm of two CPUs; root only), and the start
# cost of a Slurm task: an array of empty tasks. bench/many_inputs.py
# --engines N runs it. The pieces are N/8 numbers, so that there are eight.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
count=$2
document=$root/docs/many-inputs.md
# shellcheck source=tests/programs/engines.sh
source "$root/tests/programs/engines.sh"
engines_begin "$build/engines/bench" "$build"
work=$engines_work
engines_start_sshd hostA 127.0.0.1 "$work/homeA"
engines_start_sshd hostB 127.0.0.2 "$work/homeB"
engines_start_slurm
piece=$(((count + 7) / 8))
load() { cut -d ' ' -f 1-3 /proc/loadavg; }
now() { date +%s.%N; }
since() { awk -v start="$1" -v end="$(now)" 'BEGIN { printf "%.2f", end - start }'; }

seq 1 "$count" >"$work/numbers.txt"
primesplit --each <"$work/numbers.txt" >"$work/expected.txt"
start=$(now)
primesplit --each <"$work/numbers.txt" >/dev/null
echo "recipes on seq 1 $count: one --each process $(since "$start") s (load average $(load))"

pieces=$(engines_recipe transferfile "$document")
pieces=${pieces/-l 1000000 /-l $piece }
pipe=$(engines_recipe '^parallel --sshloginfile hosts.txt --pipe' "$document")
slurm=$(engines_recipe '^sbatch --array' "$document")
slurm=${slurm/-l 20000000 /-l $piece }
check=$(engines_recipe '^complete=yes' "$document")

mkdir "$work/pipe" "$work/pieces" "$work/sbatch" "$work/empty"
for directory in pipe pieces sbatch; do
  cp "$work/numbers.txt" "$work/$directory/"
  printf '1/hostA\n1/hostB\n' >"$work/$directory/hosts.txt"
done
cd "$work/pipe"
start=$(now)
HOME=$PWD sh -c "$pipe"
echo "over ssh, blocks (--pipe --block 10M), 2 hosts of 1 job: $(since "$start") s (load average $(load))"
cmp -s answers.txt "$work/expected.txt" || echo "  (the answers differ from one --each run)"
cd "$work/pieces"
start=$(now)
HOME=$PWD sh -c "$pieces"
echo "over ssh, 8 pieces (--transferfile, --return), 2 hosts of 1 job: $(since "$start") s (load average $(load))"
sh -c "$check" && cmp -s answers.txt "$work/expected.txt" || echo "  (the answers differ from one --each run)"
cd "$work/sbatch"
start=$(now)
job=$(sh -c "$slurm" | sed -n 's/^Submitted batch job //p')
engines_wait_job "$job" 600
echo "Slurm, 8 pieces, 2 CPUs: $(since "$start") s from sbatch to the last task's end (load average $(load))"
sh -c "$check" && cmp -s answers.txt "$work/expected.txt" || echo "  (the answers differ from one --each run)"
cd "$work/empty"
tasks=40
start=$(now)
job=$(sbatch --array=1-$tasks --wrap true | sed -n 's/^Submitted batch job //p')
engines_wait_job "$job" 600
seconds=$(since "$start")
echo "Slurm, $tasks empty tasks on 2 CPUs: $seconds s, $(awk -v s="$seconds" -v n="$tasks" 'BEGIN { printf "%.2f", s * 2 / n }') s of a CPU a task (load average $(load))"
