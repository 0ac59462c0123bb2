#!/usr/bin/env bash
# Builds everything and passes every test: release build with unit,
# black-box, manual page and package tests, the same under ASan + UBSan,
# clang-tidy and cppcheck, then short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== static analysis"
tools/static-analysis.sh build/release

echo "== fuzz: short runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/fuzz-smoke.sh build/fuzz "${FUZZ_SECONDS:-15}"
echo "== all tests passed"
