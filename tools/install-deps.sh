#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libgmp-dev python3 mandoc man-db dpkg-dev clang-tidy cppcheck)
# The package test checks the Debian package with lintian; strace injects
# failed writes into black-box runs.
packages+=(lintian strace)
# docs/many-inputs.md's recipes, run as tests, use GNU parallel.
packages+=(parallel)
# The software extended reals, natively and in the aarch64 cross build run
# under qemu (arm64 libraries from the multiarch archive).
packages+=(libmpfr-dev g++-aarch64-linux-gnu qemu-user
           libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64)
# The Windows x86-64 build (MinGW-w64, GoogleTest built from its sources)
# and wine to run it and its tests.
packages+=(g++-mingw-w64-x86-64 googletest wine wine64)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
