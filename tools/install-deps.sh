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
# The software extended reals (MPFR), natively and in the ports, and the
# ports of cmake/ports.txt: each one's cross compiler and emulator, and its
# MPFR, GMP, GoogleTest and C++ run-time from the multiarch archive where
# they install beside the host's; where they do not (multiarch "-"),
# tools/port-libraries.sh builds MPFR and GMP from Debian's source packages
# (deb-src below) with autotools and m4.
source "$(dirname "$0")/ports-table.sh"
packages+=(libmpfr-dev qemu-user)
port_architectures=()
builds_libraries=0
for port in $(port_names); do
  packages+=("g++-$(port_field "$port" triplet)")
  if port_builds_libraries "$port"; then
    builds_libraries=1
    continue
  fi
  architecture=$(port_field "$port" package)
  port_architectures+=("$architecture")
  packages+=("libmpfr-dev:$architecture" "libgmp-dev:$architecture"
             "libgtest-dev:$architecture" "libstdc++6:$architecture")
done
((builds_libraries)) && packages+=(autoconf automake libtool m4)
# The Windows x86-64 build (MinGW-w64, GoogleTest built from its sources)
# and wine to run it and its tests.
packages+=(g++-mingw-w64-x86-64 googletest wine wine64)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
added_source=0
for architecture in "${port_architectures[@]}"; do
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
