#!/usr/bin/env bash
# Builds everything and passes every test: release build with unit,
# black-box, manual page and package tests, the same under ASan + UBSan,
# the format gate, clang-tidy and cppcheck, then short fuzz runs; the whole suite again with
# the software extended reals, the aarch64 build under qemu and the Windows
# build under wine, each against the x86-64 one.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
for preset in release sanitize software; do
  echo "== $preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== aarch64 under qemu: build and test"
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64 -j "$jobs"
ctest --preset aarch64 -j "$jobs"
echo "== x86-64 against aarch64 under qemu: the same bytes, exit codes and files"
python3 tests/programs/differential.py build/release build/aarch64 \
  --emulator "qemu-aarch64 -L /usr/aarch64-linux-gnu" --jobs "$jobs"

echo "== windows under wine: build and test (the zip included)"
windows_start=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# A test that fails under wine is run once more: wine itself now and then
# loses a run (seen once in many suites); a test that fails twice fails.
ctest --preset windows -j "$jobs" --repeat until-pass:2
# Every run under wine costs a start of wine: fewer inputs than for aarch64.
# A row that differs is run once more, as a test is (wine now and then loses
# a run: exit 1 with no output); a row that differs twice fails.
# wine's server runs throughout, as in the tests (cmake/wine-server.sh).
echo "== x86-64 Linux against Windows under wine: the same bytes, exit codes and files"
ctest --test-dir build/windows -R '^wine\.start$' >/dev/null
python3 tests/programs/differential.py build/release build/windows \
  --emulator "$(cat build/windows/emulator.txt)" --count 250 --jobs "$jobs" --retries 1
ctest --test-dir build/windows -R '^wine\.stop$' >/dev/null
echo "== windows stage: $((SECONDS - windows_start)) s"

echo "== format and static analysis"
tools/check-format.sh
tools/static-analysis.sh build/release

echo "== fuzz: short runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/fuzz-smoke.sh build/fuzz "${FUZZ_SECONDS:-15}"
echo "== all tests passed"
