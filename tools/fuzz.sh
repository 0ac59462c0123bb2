#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build, starting from its corpus in
# fuzz/corpus/<target>/.
#
#   tools/fuzz.sh smoke BUILD_DIR [SECONDS_PER_TARGET]
#     each target briefly, as many at a time as there are processors, in a
#     scratch directory that is removed afterwards; fails, with the end of
#     its log, on any finding.
#     The test command runs this.
#   tools/fuzz.sh campaign BUILD_DIR SECONDS PARALLEL WORK_DIR
#     a long campaign: every target for SECONDS, PARALLEL at a time. Findings
#     are kept in WORK_DIR/<target>/ (crash-*, leak-*, timeout-*, oom-*); the
#     corpus each run grew is minimised back into fuzz/corpus/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: $0 smoke BUILD_DIR [SECONDS_PER_TARGET]" >&2
  echo "       $0 campaign BUILD_DIR SECONDS PARALLEL WORK_DIR" >&2
  exit 2
}

# One target's short run; its log and exit status go to WORK/NAME.log and
# WORK/NAME.status.
smoke_target() {
  local target=$1 seconds=$2 name seeds=() status=0
  name=$(basename "$target")
  mkdir -p "$work/$name"
  [[ -d $root/fuzz/corpus/$name ]] && seeds=("$root/fuzz/corpus/$name")
  "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$work/$name/" \
    "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/$name.status"
}

smoke() {
  local build=$1 seconds=${2:-20} target name status=0 targets=()
  # Global, for the trap that removes it when the script ends.
  work=$(mktemp -d /tmp/fuzz-smoke-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  for target in "$build"/fuzz/*_fuzz; do
    [[ -x $target ]] && targets+=("$target")
  done
  # As many targets at a time as there are processors: each one still gets
  # its whole time on one.
  for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
    smoke_target "$target" "$seconds" &
  done
  wait
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    if [[ $(cat "$work/$name.status") == 0 ]]; then
      echo "fuzz $name: $(grep -E '^Done' "$work/$name.log" || true)"
    else
      echo "fuzz $name: FAILED"
      tail -n 40 "$work/$name.log"
      status=1
    fi
  done
  return $status
}

campaign_target() {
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

campaign() {
  (($# == 4)) || usage
  build=$1 seconds=$2 parallel=$3 work=$4
  mkdir -p "$work"
  export -f campaign_target
  export work root seconds
  ls "$build"/fuzz/*_fuzz | xargs -P "$parallel" -I{} bash -c 'campaign_target {}'
}

(($# >= 2)) || usage
mode=$1
shift
case $mode in
  smoke) (($# <= 2)) || usage; smoke "$@" ;;
  campaign) campaign "$@" ;;
  *) usage ;;
esac
