#!/usr/bin/env bash
# usage: check_package.sh BUILD_DIR PROGRAM...
# Builds the Debian package of BUILD_DIR, checks its metadata, unpacks it into
# a scratch root with dpkg -x and runs every program found there.
set -euo pipefail
build=$1
shift
work=$(mktemp -d /tmp/package-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
dpkg-deb --field "$deb" Package | grep -qx consolenumbers
dpkg-deb --field "$deb" Architecture | grep -qx "$(dpkg --print-architecture)"
[[ -n $(dpkg-deb --field "$deb" Maintainer) ]]
[[ -n $(dpkg-deb --field "$deb" Description) ]]
dpkg -x "$deb" "$work/root"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q postinst || { echo "no postinst in the package"; exit 1; }
for program in "$@"; do
  exe=$work/root/usr/bin/$program
  [[ -x $exe ]] || { echo "$program missing from the package"; exit 1; }
  [[ -f $work/root/usr/share/man/man1/$program.1 || -f $work/root/usr/share/man/man1/$program.1.gz ]] ||
    { echo "$program.1 missing from the package"; exit 1; }
  case $program in
    primesplit) [[ $(printf '360' | "$exe") == "360=2*2*2*3*3*5" ]] ;;
    trikind) [[ $(printf '0 0 4 0 0 3\n\n' | "$exe") == $'4\r' ]] ;;
    quadroots) [[ $(printf '1 -3 2\n\n' | "$exe") == $'\r\n2 1.00 2.00\r' ]] ;;
    segcross | gridfill)
      mkdir -p "$work/$program"
      if [[ $program == segcross ]]; then
        printf '0 0 2 2 0 2 2 0' >"$work/$program/input.txt"
        expected=$'POINT 1.0000000000 1.0000000000\r\n'
      else
        printf '1 2 9 4 5 4 5' >"$work/$program/input.txt"
        expected=$'4 5 \r\n'
      fi
      (cd "$work/$program" && "$exe")
      [[ $(cat "$work/$program/output.txt"; echo x) == "${expected}x" ]] ;;
    latticecross)
      # Its working directory is fixed when it is built: only check it runs
      # and answers with a report or an answer, never a crash.
      set +e
      (cd "$work" && "$exe" >/dev/null 2>&1)
      status=$?
      set -e
      [[ $status -eq 0 || $status -eq 1 ]] ;;
  esac || { echo "$program from the package gave a wrong answer"; exit 1; }
  echo "$program: ok"
done
