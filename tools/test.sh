#!/usr/bin/env bash
# Builds everything and passes every test, in this order:
#   1. the packages the build needs (tools/install-deps.sh);
#   2. the release, sanitize (ASan + UBSan) and software (MPFR extended
#      reals) presets: build, then every ctest test (unit, black-box,
#      console, documentation examples, manual pages, Debian package);
#   3. the aarch64 build: its tests under qemu, then the same inputs against
#      the x86-64 build (tests/programs/differential.py);
#   4. Debian's other release architectures (i386, armhf, ppc64el, s390x,
#      riscv64): the six programs only, each against the x86-64 build
#      (tools/ports.sh runs their whole suites);
#   5. the Windows build: its tests under wine (the zip included), then the
#      same against the x86-64 build;
#   6. the format gate and the static analysis (clang-tidy, cppcheck);
#   7. the fuzz build: every target briefly (tools/fuzz.sh smoke).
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

# The other ports: the programs' answers against x86-64's, under qemu (i386
# natively). Their whole suites under emulation would take longer than this
# command may; tools/ports.sh runs them. riscv64 and s390x first build GMP
# and MPFR from Debian's sources (tools/port-libraries.sh).
programs=(segcross latticecross_test_workdir gridfill trikind primesplit quadroots)
for port in i386 armhf ppc64el s390x riscv64; do
  port_start=$SECONDS
  echo "== $port: the six programs against x86-64"
  case $port in s390x | riscv64) tools/port-libraries.sh "$port-linux-gnu" ;; esac
  cmake --preset "$port" >/dev/null
  cmake --build --preset "$port" -j "$jobs" --target "${programs[@]}"
  emulator=""
  [[ -e build/$port/emulator.txt ]] && emulator=$(cat "build/$port/emulator.txt")
  python3 tests/programs/differential.py build/release "build/$port" \
    --emulator "$emulator" --count 200 --jobs "$jobs"
  echo "== $port stage: $((SECONDS - port_start)) s"
done

echo "== windows under wine: build and test (the zip included)"
windows_start=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# One wine server serves every run from the first test to the last row of
# the differential (cmake/wine-server.sh); the tests' own wine.start and
# wine.stop find it held and leave it. A run that wine loses all the same is
# run once more, and said so, by the script that started it; every other
# failure fails at once.
wine=$(sed -n 's/^CN_WINE:FILEPATH=//p' build/windows/CMakeCache.txt)
wine_prefix=$PWD/build/windows/wine-prefix
cmake/wine-server.sh hold "$wine" "$wine_prefix"
trap 'cmake/wine-server.sh release "$wine" "$wine_prefix"' EXIT
ctest --preset windows -j "$jobs"
# Every run under wine costs a start of wine: fewer inputs than for aarch64.
echo "== x86-64 Linux against Windows under wine: the same bytes, exit codes and files"
python3 tests/programs/differential.py build/release build/windows \
  --emulator "$(cat build/windows/emulator.txt)" --count 250 --jobs "$jobs"
cmake/wine-server.sh release "$wine" "$wine_prefix"
trap - EXIT
echo "== windows stage: $((SECONDS - windows_start)) s"

echo "== format and static analysis"
tools/check-format.sh
tools/static-analysis.sh build/release

echo "== fuzz: short runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/fuzz.sh smoke build/fuzz "${FUZZ_SECONDS:-15}"
echo "== all tests passed"
