#!/usr/bin/env bash
# usage: check_install_deps.sh
# tools/install-deps.sh against a scratch apt configuration (APT_CONFIG),
# with stand-ins for apt-get, dpkg, dpkg-query and sudo that log what they
# are asked and change nothing:
#
# - `build` installs the compiler, CMake, Ninja and Python alone, and adds no
#   architecture and no source list;
# - a deb-src entry for the release is kept as it is; without one, the
#   machine's own deb entry for the release (deb822 or one-line) is copied
#   as one; with neither, the script says what to add and stops before it
#   changes anything, and names no archive address of its own;
# - wine is installed without what it recommends (a 32-bit loader of any
#   foreign architecture), and an installed wine32 of an architecture other
#   than i386 is removed.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/install-deps-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/commands.log
stubs=$work/stubs
mkdir "$stubs"
# apt-get and sudo: logged. dpkg: amd64 with $FOREIGN as its foreign
# architectures. dpkg-query: every package installed but those in $MISSING,
# and $WINE32 as the installed wine32 packages.
printf '#!/bin/sh\necho "apt-get $*" >>"%s"\n' "$log" >"$stubs/apt-get"
printf '#!/bin/sh\n"$@"\n' >"$stubs/sudo"
cat >"$stubs/dpkg" <<EOF
#!/bin/sh
case \$1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) for a in \$FOREIGN; do echo "\$a"; done ;;
  *) echo "dpkg \$*" >>"$log" ;;
esac
EOF
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
package=$(eval echo "\${$#}")
case $package in
  'wine32:*') for p in $WINE32; do echo "$p install ok installed"; done; exit 0 ;;
esac
for missing in $MISSING; do [ "$missing" = "$package" ] && exit 1; done
echo "amd64 install ok installed"
EOF
chmod +x "$stubs"/*

failures=0
fail() { echo "FAIL $case_name: $*"; failures=$((failures + 1)); }

# run NAME SOURCES... : runs the script (arguments in ARGS) with an apt
# configuration directory holding the files given as NAME=CONTENT pairs.
run() {
  case_name=$1
  shift
  local etc=$work/$case_name/etc
  mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d"
  local pair
  for pair in "$@"; do
    printf '%s\n' "${pair#*=}" >"$etc/${pair%%=*}"
  done
  printf 'Dir::Etc "%s/";\n' "$etc" >"$work/$case_name/apt.conf"
  : >"$log"
  status=0
  output=$(PATH=$stubs:$PATH APT_CONFIG=$work/$case_name/apt.conf \
           "$source_dir/tools/install-deps.sh" "${ARGS[@]}" 2>&1) || status=$?
  parts=$etc/sources.list.d
}

deb822_release='Types: deb
URIs: http://mirror.example/debian
Suites: CODENAME CODENAME-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: CODENAME-security
Components: main'
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || { echo "SKIP: /etc/os-release names no release codename"; exit 77; }
deb822_release=${deb822_release//CODENAME/$codename}

export FOREIGN="arm64 i386 armhf ppc64el" MISSING="" WINE32=""

ARGS=(build)
MISSING="g++ ninja-build" FOREIGN="" run build-only
[[ $status -eq 0 ]] || fail "exit $status: $output"
grep -qx "apt-get install -y -qq g++ ninja-build" "$log" || fail "installed: $(grep install "$log")"
! grep -q "^dpkg " "$log" || fail "changed dpkg: $(grep '^dpkg ' "$log")"
[[ -z $(ls "$parts") ]] || fail "wrote a source list"

ARGS=()
run deb-src-present "sources.list.d/debian.sources=${deb822_release}

Types: deb-src
URIs: http://mirror.example/debian
Suites: $codename
Components: main"
[[ $status -eq 0 ]] || fail "exit $status: $output"
[[ $(ls "$parts") == debian.sources ]] || fail "wrote a source list: $(ls "$parts")"
[[ ! -s $log ]] || fail "ran: $(cat "$log")"

run deb822-derived "sources.list.d/debian.sources=$deb822_release"
[[ $status -eq 0 ]] || fail "exit $status: $output"
expected="Types: deb-src
Suites: $codename
URIs: http://mirror.example/debian
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
[[ $(cat "$parts/consolenumbers-sources.sources" 2>&1) == "$expected" ]] ||
  fail "derived: $(cat "$parts/consolenumbers-sources.sources" 2>&1)"
grep -qx "apt-get update -qq" "$log" || fail "no apt-get update after adding the list"

run one-line-derived "sources.list=deb [arch=amd64] http://old.example/debian $codename main
deb http://old.example/debian $codename-updates main"
[[ $status -eq 0 ]] || fail "exit $status: $output"
[[ $(cat "$parts/consolenumbers-sources.list" 2>&1) == "deb-src [arch=amd64] http://old.example/debian $codename main" ]] ||
  fail "derived: $(cat "$parts/consolenumbers-sources.list" 2>&1)"

MISSING="wine cmake" FOREIGN="arm64" run nothing-to-derive "sources.list.d/other.sources=Types: deb
URIs: http://mirror.example/other
Suites: another-release
Components: main"
[[ $status -eq 1 ]] || fail "exit $status, not 1"
[[ $output == *"Add a deb-src"* && $output == *"Suites: $codename"* ]] || fail "said: $output"
[[ $output != *http* ]] || fail "named an address: $output"
[[ ! -s $log ]] || fail "changed the machine before stopping: $(cat "$log")"
[[ $(ls "$parts") == other.sources ]] || fail "wrote a source list: $(ls "$parts")"

MISSING="wine wine64 cmake" WINE32="wine32:armhf wine32:i386" run wine "sources.list.d/debian.sources=$deb822_release

Types: deb-src
URIs: http://mirror.example/debian
Suites: $codename
Components: main"
[[ $status -eq 0 ]] || fail "exit $status: $output"
grep -qx "apt-get install -y -qq cmake" "$log" || fail "installed: $(grep install "$log")"
grep -qx "apt-get install -y -qq --no-install-recommends wine wine64" "$log" ||
  fail "wine: $(grep install "$log")"
grep -qx "apt-get remove -y -qq wine32:armhf" "$log" || fail "kept wine32:armhf: $(cat "$log")"

((failures == 0)) || exit 1
echo "install-deps: build set alone, deb-src kept, derived (deb822, one-line) or asked for, wine without a foreign wine32"
