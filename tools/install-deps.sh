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
# Debian's other release architectures. armhf, ppc64el and i386 take MPFR,
# GMP, GoogleTest and the C++ run-time from the multiarch archive (the
# programs run under plain qemu-arm and qemu-ppc64le against those
# libraries, and natively on i386). riscv64 and s390x have none that
# install here: tools/port-libraries.sh builds MPFR and GMP from Debian's
# source packages (deb-src below) with autotools and m4.
port_architectures=(armhf ppc64el i386)
packages+=(g++-arm-linux-gnueabihf g++-powerpc64le-linux-gnu g++-i686-linux-gnu
           g++-riscv64-linux-gnu g++-s390x-linux-gnu autoconf automake libtool m4)
for architecture in "${port_architectures[@]}"; do
  packages+=("libmpfr-dev:$architecture" "libgmp-dev:$architecture"
             "libgtest-dev:$architecture" "libstdc++6:$architecture")
done
# The Windows x86-64 build (MinGW-w64, GoogleTest built from its sources)
# and wine to run it and its tests.
packages+=(g++-mingw-w64-x86-64 googletest wine wine64)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
added_source=0
for architecture in arm64 "${port_architectures[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    "${sudo_cmd[@]}" dpkg --add-architecture "$architecture"
    added_source=1
  fi
done
# Debian's source packages, for `apt-get source` (tools/port-libraries.sh):
# the archive and release the binary packages come from.
source_list=/etc/apt/sources.list.d/consolenumbers-sources.sources
if [[ ! -e $source_list ]]; then
  archive=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "${archive:-http://deb.debian.org/debian}" "$codename" | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
  added_source=1
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  added_source=0
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
if ((added_source)); then
  "${sudo_cmd[@]}" apt-get update -qq
fi
