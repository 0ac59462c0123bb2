#!/usr/bin/env bash
# usage: check_zip.sh BUILD_DIR PROGRAM...
# Builds the Windows zip of BUILD_DIR and checks what it holds: each program
# in bin/, each manual page rendered in doc/ and the input and output rules
# beside them, the README for Windows users and LICENSE, nothing else; the
# text files with CR LF line ends and the sources' text, the HTML pages with
# CR LF too, latticecross's page in Windows' terms. Then runs every program from the unpacked
# zip with --version and --help under the build's emulator (wine): the
# programs need nothing beside them, and the manual page that --help names
# is in the zip.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/zip-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
zip=$(ls "$work"/out/*.zip)
top=$(basename "$zip" .zip)
expected=$(for program in "$@"; do echo "$top/bin/$program.exe"; echo "$top/doc/$program.html"; done
           printf '%s\n' "$top/doc/input-output.txt" "$top/LICENSE.txt" "$top/README.txt")
found=$(python3 -c 'import sys, zipfile
print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' "$zip")
if [[ $(sort <<<"$found") != $(sort <<<"$expected") ]]; then
  echo "the zip holds:"; echo "$found"; echo "expected:"; echo "$expected"
  exit 1
fi
python3 -m zipfile -e "$zip" "$work/root"
root=$work/root/$top

# The text files: the sources' lines, each ended by CR LF.
for pair in README.txt:docs/windows.md LICENSE.txt:LICENSE doc/input-output.txt:packaging/windows/input-output.txt; do
  packed=$root/${pair%%:*} original=$source_dir/${pair#*:}
  python3 - "$packed" "$original" <<'PYTHON' || { echo "${pair%%:*} is not ${pair#*:} with CR LF line ends"; exit 1; }
import sys
packed, original = (open(path, "rb").read() for path in sys.argv[1:])
sys.exit(0 if packed == original.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n") else 1)
PYTHON
done

# README tells Windows users the folder that the zip unpacks to.
grep -qF "C:\\$top\\bin" "$root/README.txt" || { echo "README.txt does not name C:\\$top\\bin"; exit 1; }

# Every line of every HTML page ends with CR LF.
for page in "$root"/doc/*.html; do
  python3 - "$page" <<'PYTHON' || { echo "${page#"$root"/} has a line end other than CR LF"; exit 1; }
import sys
text = open(sys.argv[1], "rb").read()
sys.exit(0 if text.endswith(b"\r\n") and text.count(b"\n") == text.count(b"\r\n") else 1)
PYTHON
done
# latticecross's page speaks of the Windows working directory and the
# command prompt's write-and-move, not of the Debian package's.
page=$root/doc/latticecross.html
for text in 'C:\ProgramData\latticecross' 'move /y' 'echo 0 0 4 4 0 4 4 0 &gt;'; do
  grep -qF "$text" "$page" || { echo "doc/latticecross.html does not show $text"; exit 1; }
done
for text in /var/lib/latticecross flock 0664 'file mode mask' ulimit fcntl 'its caller'; do
  ! grep -qF "$text" "$page" || { echo "doc/latticecross.html names $text"; exit 1; }
done
# The rules beside the pages speak of the command prompt, not of a Linux
# shell, and are plain text.
for text in printf '$?' ulimit errno '```' 'man/'; do
  ! grep -qF -- "$text" "$root/doc/input-output.txt" || { echo "doc/input-output.txt names $text"; exit 1; }
done

read -r -a emulator <"$build/emulator.txt"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
for program in "$@"; do
  page=$root/doc/$program.html
  grep -q '^<!DOCTYPE html>' "$page" && grep -qi "<title>$program(1)</title>" "$page" ||
    { echo "doc/$program.html is not $program's manual page"; exit 1; }
  exe=$root/bin/$program.exe
  answer=$(cd "$work" && "${emulator[@]}" "$exe" --version)
  [[ ${answer%%$'\n'*} == "$program (consolenumbers) $version" ]] || { echo "$program --version: $answer"; exit 1; }
  help=$(cd "$work" && "${emulator[@]}" "$exe" --help)
  grep -qx "Usage: $program \[--help | --version | --each \[--strict\]\]" <<<"$help" || { echo "$program --help: $help"; exit 1; }
  # Every page speaks of Windows where a Windows user reads it: no Linux
  # error numbers, ulimit, file size limits, signals or devices in its
  # EXIT STATUS and DIAGNOSTICS.
  for text in errno ulimit 'file size limit' 'by signal' /dev/ 1032; do
    ! grep -qF -- "$text" "$page" || { echo "doc/$program.html names $text"; exit 1; }
  done
  grep -qF "doc\\$program.html" <<<"$help" || { echo "$program --help names no doc\\$program.html: $help"; exit 1; }
done
echo "$zip: ${#@} programs with their manual pages, the input and output rules, README and LICENSE; --version and --help run"
