#!/usr/bin/env bash
# The whole suite (unit, black-box, command-line and example tests) of each
# of Debian's other release architectures, under qemu or, for i386,
# natively:
#
#   tools/ports.sh [PORT...]    default: the ports that tools/test.sh tests
#                                by their programs only, or leaves out
#                                (cmake/ports.txt: "programs", "ports")
#
# tools/test.sh builds only the six programs of the first and compares them
# with the x86-64 build (tests/programs/differential.py), and skips the
# others (riscv64, whose GMP and MPFR are built from source); whole suites
# under emulation take too long for it. Run this after a change to the
# extended reals, the text conversions or anything else that a port could
# compute otherwise. Each architecture's time is printed; a failing suite
# fails the script after the others have run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

source tools/ports-table.sh

jobs=$(nproc)
ports=("$@")
((${#ports[@]})) || mapfile -t ports < <(port_names programs ports)
for port in "${ports[@]}"; do
  port_field "$port" triplet >/dev/null || { echo "no such port in cmake/ports.txt: $port" >&2; exit 2; }
done
failed=()
for port in "${ports[@]}"; do
  start=$SECONDS
  prepare_port_libraries "$port"
  echo "== $port: build and test"
  cmake --preset "$port" >/dev/null
  cmake --build --preset "$port" -j "$jobs"
  if ! ctest --preset "$port" -j "$jobs"; then
    failed+=("$port")
  fi
  echo "== $port: $((SECONDS - start)) s"
done
if ((${#failed[@]})); then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "== all ports passed"
