#!/usr/bin/env bash
# usage: tools/install-deps.sh [build]
# Installs the Debian packages that the build and the tests need, when
# missing. With `build`, only what building and running the programs needs
# (a C++ compiler, CMake, Ninja, Python: tools/demo.sh's set-up), which adds
# no architecture and no source list to the machine.
set -euo pipefail
mode=${1:-all}
[[ $mode == all || $mode == build ]] || { echo "usage: tools/install-deps.sh [build]" >&2; exit 2; }
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

# Whether PACKAGE (this machine's architecture's, or one for all), or
# PACKAGE:ARCHITECTURE, is installed.
native_architecture=$(dpkg --print-architecture)
installed() {
  dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null |
    awk -v native="$native_architecture" -v qualified="${1//[!:]/}" '
      (qualified != "" || $1 == native || $1 == "all") && $2 " " $3 " " $4 == "install ok installed" { found = 1 }
      END { exit !found }'
}

# Installs those of the packages given that are missing, with apt-get's
# options before `--`: install_missing [OPTION...] -- PACKAGE...
install_missing() {
  local options=() missing=() package
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  for package in "$@"; do
    installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

if [[ $mode == build ]]; then
  install_missing -- g++ cmake ninja-build python3
  exit 0
fi

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libgmp-dev python3 mandoc man-db dpkg-dev clang-tidy cppcheck)
# The package test checks the Debian package with lintian; strace injects
# failed writes into black-box runs.
packages+=(lintian strace)
# latticecross's pages tell an administrator how to see who holds its
# directory (lslocks, fuser); a test holds that text against the tools.
packages+=(util-linux psmisc)
# docs/many-inputs.md's recipes, run as tests, use GNU parallel.
packages+=(parallel)
# The software extended reals (MPFR), natively and in the ports, and the
# ports of cmake/ports.txt: each one's cross compiler and emulator, and its
# MPFR, GMP, GoogleTest and C++ run-time from the multiarch archive where
# they install beside the host's. Where they do not, tools/port-libraries.sh
# unpacks the archive's packages for the port without installing them
# (libraries "archive", nothing to install here), or builds MPFR and GMP
# from Debian's source packages (libraries "source": the deb-src entry
# below, autotools and m4).
source "$(dirname "$0")/ports-table.sh"
packages+=(libmpfr-dev qemu-user)
port_architectures=()
source_ports=()
for port in $(port_names); do
  packages+=("g++-$(port_field "$port" triplet)")
  if port_keeps_own_libraries "$port"; then
    [[ $(port_field "$port" libraries) == source ]] && source_ports+=("$port")
    continue
  fi
  architecture=$(port_field "$port" package)
  port_architectures+=("$architecture")
  packages+=("libmpfr-dev:$architecture" "libgmp-dev:$architecture"
             "libgtest-dev:$architecture" "libstdc++6:$architecture")
done
((${#source_ports[@]})) && packages+=(autoconf automake libtool m4)
# The Windows x86-64 build (MinGW-w64, GoogleTest built from its sources).
packages+=(g++-mingw-w64-x86-64 googletest)

# `apt-get source` needs a deb-src entry for this release. It is derived
# from the machine's own entry for the release's binary packages, never
# from an address written here; with none, the script says what to add
# before it changes anything.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
eval "$(apt-config shell apt_list Dir::Etc::sourcelist/f apt_parts Dir::Etc::sourceparts/d)"
apt_parts=${apt_parts%/}
one_line_lists=("$apt_list" "$apt_parts"/*.list)
deb822_lists=("$apt_parts"/*.sources)

# Prints the stanzas (deb822) or lines (one-line format) of apt's sources
# whose type is TYPE (deb, deb-src) and whose suites hold the release, for
# the binary packages (deb) as a deb-src entry of the same archive.
release_entries() {
  local type=$1 file
  for file in "${deb822_lists[@]}"; do
    [[ -f $file ]] || continue
    awk -v type="$type" -v suite="$codename" '
      function flush(   i) {
        if ((" " types " ") ~ (" " type " ") && (" " suites " ") ~ (" " suite " ") && enabled != "no") {
          print "Types: deb-src"
          print "Suites: " suite
          for (i = 1; i <= n; i++) print kept[i]
          print ""
        }
        n = 0; types = suites = enabled = ""; key = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (key != "types" && key != "suites") kept[++n] = $0; next }
      {
        key = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value)
        if (key == "types") types = value
        else if (key == "suites") suites = value
        else { if (key == "enabled") enabled = tolower(value); kept[++n] = $0 }
      }
      END { flush() }' "$file"
  done
  for file in "${one_line_lists[@]}"; do
    [[ -f $file ]] || continue
    # deb [options] URI SUITE COMPONENT...
    awk -v type="$type" -v suite="$codename" '
      $1 == type {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
        if ($(i + 1) == suite) { $1 = "deb-src"; print }
      }' "$file"
  done
}

source_list=""
if ((${#source_ports[@]})) && [[ -z $(release_entries deb-src) ]]; then
  # The first entry found: a deb822 stanza, or one line.
  derived=$( [[ -n $codename ]] && release_entries deb |
             awk 'NR == 1 && /^Types:/ { stanza = 1 }
                  stanza { if ($0 == "") exit; print; next }
                  { print; exit }' || true)
  if [[ -z $derived ]]; then
    cat >&2 <<EOF
tools/port-libraries.sh builds MPFR and GMP for the ports ${source_ports[*]} from
Debian's source packages, and apt has no deb-src entry for this release${codename:+ ($codename)},
nor an entry for its binary packages to derive one from. Add a deb-src
entry for the Debian archive this machine installs from, for example a file
$apt_parts/debian-sources.sources holding

  Types: deb-src
  URIs: <the archive's address, as in your deb entry>
  Suites: ${codename:-<the release codename>}
  Components: main
  Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

and run this script again. Nothing was installed.
EOF
    exit 1
  fi
  if [[ $derived == Types:* ]]; then
    source_list=$apt_parts/consolenumbers-sources.sources
  else
    source_list=$apt_parts/consolenumbers-sources.list
  fi
fi

# (The list is read whole: `grep -q` on dpkg's pipe could end it early.)
foreign_architectures=$(dpkg --print-foreign-architectures)
for architecture in "${port_architectures[@]}"; do
  if ! grep -qx "$architecture" <<<"$foreign_architectures"; then
    echo "adding the architecture $architecture to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture "$architecture"
  fi
done
if [[ -n $source_list ]]; then
  echo "adding $source_list, the deb-src entry of this machine's own archive:"
  printf '%s\n' "$derived" | sed '/^$/d; s/^/  /'
  printf '%s\n' "$derived" | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
fi
install_missing -- "${packages[@]}"

# wine, to run the Windows build and its tests: the 64-bit loader alone.
# wine64 recommends a 32-bit loader (wine32), and apt takes one of any
# architecture dpkg has been given, armhf's too; the `wine` command then
# starts that loader for every program, which fails with "Exec format
# error". So wine is installed without what it recommends, and a wine32 of
# an architecture that cannot be x86's 32-bit loader is removed.
install_missing --no-install-recommends -- wine wine64
foreign_wine32=$(dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' 'wine32:*' 2>/dev/null |
                 awk '$NF == "installed" && $1 != "wine32:i386" { print $1 }' || true)
if [[ -n $foreign_wine32 ]]; then
  echo "removing $foreign_wine32: not a loader for Windows programs on this machine, and \`wine\` would start it for every one"
  # shellcheck disable=SC2086 # one package name a line
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq $foreign_wine32
fi
if [[ -n $source_list ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi

# The recipes' engines, which the tests start on loopback with their own
# settings: sshd and rsync (the several-machines recipes) and a
# single-node Slurm with munge. Installing them must not start the
# machine's own services (an sshd on port 22, munged and Slurm's daemons),
# nor leave them to start at boot: a policy-rc.d refuses every start while
# they install (one the machine has already is kept as it is), and the
# services of the packages installed here are disabled afterwards (a
# service of a package the machine had is left as it is).
engine_packages=(openssh-server rsync munge slurm-wlm)
new_engines=()
for package in "${engine_packages[@]}"; do
  installed "$package" || new_engines+=("$package")
done
# Each service, after the package that brings it (slurm-wlm brings the
# packages slurmctld and slurmd).
engine_services=()
for pair in openssh-server:ssh munge:munge slurmctld:slurmctld slurmd:slurmd; do
  installed "${pair%%:*}" || engine_services+=("${pair#*:}")
done
if ((${#new_engines[@]})); then
  policy=/usr/sbin/policy-rc.d
  placed_policy=""
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\n# tools/install-deps.sh: no service starts while it installs\nexit 101\n' |
      "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    placed_policy=$policy
    trap '[[ -z $placed_policy ]] || "${sudo_cmd[@]}" rm -f "$placed_policy"' EXIT
  fi
  install_missing -- "${new_engines[@]}"
  for service in ${engine_services[@]+"${engine_services[@]}"}; do
    if command -v systemctl >/dev/null; then
      "${sudo_cmd[@]}" systemctl disable --quiet "$service" 2>/dev/null || true
    fi
    if [[ -e /etc/init.d/$service ]]; then
      "${sudo_cmd[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true
    fi
  done
  if [[ -n $placed_policy ]]; then
    "${sudo_cmd[@]}" rm -f "$placed_policy"
    placed_policy=""
  fi
  echo "installed ${new_engines[*]}; their services (${engine_services[*]:-none}) stay stopped and disabled: the tests start their own"
fi
