#!/usr/bin/env bash
# usage: check_zip.sh BUILD_DIR PROGRAM...
# Builds the Windows zip of BUILD_DIR, checks what it holds (each program,
# README, LICENSE, nothing else), and runs every program from the unpacked
# zip with --version and --help under the build's emulator (wine): the
# programs need nothing beside them.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
work=$(mktemp -d /tmp/zip-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
zip=$(ls "$work"/out/*.zip)
top=$(basename "$zip" .zip)
expected=$(for program in "$@"; do echo "$top/bin/$program.exe"; done
           printf '%s\n' "$top/LICENSE" "$top/README.md")
found=$(python3 -c 'import sys, zipfile
print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' "$zip")
if [[ $(sort <<<"$found") != $(sort <<<"$expected") ]]; then
  echo "the zip holds:"; echo "$found"; echo "expected:"; echo "$expected"
  exit 1
fi
python3 -m zipfile -e "$zip" "$work/root"
read -r -a emulator <"$build/emulator.txt"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
for program in "$@"; do
  exe=$work/root/$top/bin/$program.exe
  answer=$(cd "$work" && "${emulator[@]}" "$exe" --version)
  [[ $answer == "$program $version" ]] || { echo "$program --version: $answer"; exit 1; }
  help=$(cd "$work" && "${emulator[@]}" "$exe" --help)
  grep -qx "Usage: $program \[--help | --version\]" <<<"$help" || { echo "$program --help: $help"; exit 1; }
done
echo "$zip: ${#@} programs, README.md and LICENSE; --version and --help run"
