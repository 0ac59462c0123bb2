#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build briefly, starting from its corpus.
# usage: tools/fuzz-smoke.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/fuzz-smoke-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$build"/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  name=$(basename "$target")
  mkdir -p "$work/$name"
  seeds=()
  [[ -d $root/fuzz/corpus/$name ]] && seeds=("$root/fuzz/corpus/$name")
  if "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$work/$name/" \
      "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^Done' "$work/$name.log" || true)"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$work/$name.log"
    status=1
  fi
done
exit $status
