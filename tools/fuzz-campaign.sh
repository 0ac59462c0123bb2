#!/usr/bin/env bash
# A long fuzzing campaign (not part of the test run): every target of a fuzz
# build runs for SECONDS, PARALLEL at a time, starting from fuzz/corpus/.
# Findings are kept in WORK/<target>/ (crash-*, leak-*, timeout-*); the
# corpus each run grew is minimised back into fuzz/corpus/<target>/.
# usage: tools/fuzz-campaign.sh BUILD_DIR SECONDS PARALLEL WORK_DIR
set -euo pipefail
build=$1 seconds=$2 parallel=$3 work=$4
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work"

run_target() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus" "$root/fuzz/corpus/$name"
  "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$work/$name/" -print_final_stats=1 \
    "$work/$name/corpus" "$root/fuzz/corpus/$name" >"$work/$name/log" 2>&1 || true
  # Keep only the inputs that add coverage.
  mkdir -p "$work/$name/minimal"
  "$target" -merge=1 "$work/$name/minimal" "$root/fuzz/corpus/$name" "$work/$name/corpus" \
    >"$work/$name/merge.log" 2>&1 || true
  echo "$name: $(grep -E '^stat::number_of_executed_units' "$work/$name/log" | awk '{print $2}') executions," \
    "$(ls "$work/$name" | grep -cE '^(crash|leak|timeout|oom)-' || true) findings," \
    "$(ls "$work/$name/minimal" | wc -l) inputs in the minimised corpus"
}
export -f run_target
export work root seconds
ls "$build"/fuzz/*_fuzz | xargs -P "$parallel" -I{} bash -c 'run_target {}'
