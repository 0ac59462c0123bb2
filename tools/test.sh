#!/usr/bin/env bash
# Builds everything and passes every test, in this order:
#   1. the packages the build needs (tools/install-deps.sh);
#   2. the release, sanitize (ASan + UBSan) and software (MPFR extended
#      reals) presets: build, then every ctest test (unit, black-box,
#      console, documentation examples, manual pages, Debian package); for
#      release also --each against single runs on 10,000 records a program
#      (tests/programs/each_differential.py);
#   3. the ports of cmake/ports.txt, each natively or under its emulator as
#      its build found: aarch64's tests, then the same inputs against the
#      x86-64 build (tests/programs/differential.py); i386, armhf, ppc64el
#      and s390x the six programs only, each against the x86-64 build
#      (tools/ports.sh runs their whole suites); riscv64, whose GMP and MPFR
#      are built from source, not at all: the command says that it skipped
#      it and that tools/ports.sh riscv64 runs its whole suite;
#   4. the Windows build: its tests under wine (the zip included), then the
#      same against the x86-64 build;
#   5. the format gate and the static analysis (clang-tidy, cppcheck);
#   6. the fuzz build: every target briefly (tools/fuzz.sh smoke).
set -euo pipefail
cd "$(dirname "$0")/.."

# Every stage says when it ends how long it took, and the whole command too.
stage_name=""
stage_began=0
stage_start() {
  stage_name=$1
  stage_began=$SECONDS
  echo "== $stage_name"
}
stage_end() {
  echo "== $stage_name: $((SECONDS - stage_began)) s"
}

stage_start "packages"
tools/install-deps.sh
stage_end

jobs=$(nproc)
for preset in release sanitize software; do
  stage_start "$preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  stage_end
  if [[ $preset == release ]]; then
    # ctest's each.differential takes a few hundred records in every build;
    # here every program's --each answers 10,000 against single runs.
    stage_start "release: --each against single runs, 10,000 records a program"
    python3 tests/programs/each_differential.py build/release --count 10000 --jobs "$jobs"
    stage_end
  fi
done

# The ports of cmake/ports.txt. Each one's build decides how its programs
# start here (natively, or under its emulator) and writes that to
# emulator.txt, which every run below goes through.
source tools/ports-table.sh
port_emulator() {
  cat "build/$1/emulator.txt"
}
# A port whose `tests` column says "suite": every test under its emulator,
# then the same inputs against the x86-64 build.
for port in $(port_names suite); do
  stage_start "$port: build and every test"
  prepare_port_libraries "$port"
  cmake --preset "$port" >/dev/null
  cmake --build --preset "$port" -j "$jobs"
  ctest --preset "$port" -j "$jobs"
  echo "== x86-64 against $port: the same bytes, exit codes and files"
  python3 tests/programs/differential.py build/release "build/$port" \
    --emulator "$(port_emulator "$port")" --jobs "$jobs"
  stage_end
done

# The others: the programs' answers against x86-64's. Their whole suites
# under emulation would take longer than this command may; tools/ports.sh
# runs them. Ports whose libraries do not install beside the host's first
# get their own GMP and MPFR (tools/port-libraries.sh).
programs=(segcross latticecross_test_workdir gridfill trikind primesplit quadroots)
for port in $(port_names programs); do
  stage_start "$port: the six programs against x86-64"
  prepare_port_libraries "$port"
  cmake --preset "$port" >/dev/null
  cmake --build --preset "$port" -j "$jobs" --target "${programs[@]}"
  python3 tests/programs/differential.py build/release "build/$port" \
    --emulator "$(port_emulator "$port")" --count 200 --jobs "$jobs"
  stage_end
done
# A port whose build alone costs minutes (riscv64's GMP and MPFR are built
# from source) is left to tools/ports.sh, which says so here.
for port in $(port_names ports); do
  echo "== $port: skipped (its GMP and MPFR build from source for minutes); its whole suite: tools/ports.sh $port"
done

stage_start "windows under wine: build and test (the zip included)"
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
stage_end

stage_start "format and static analysis"
tools/check-format.sh
tools/static-analysis.sh build/release
stage_end

stage_start "fuzz: short runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/fuzz.sh smoke build/fuzz "${FUZZ_SECONDS:-15}"
stage_end
echo "== all tests passed in $SECONDS s"
