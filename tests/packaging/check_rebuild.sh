#!/usr/bin/env bash
# usage: check_rebuild.sh BUILD_DIR PRESET GENERATOR
# Builds the programs and manual pages of BUILD_DIR's sources once more, in a
# scratch directory with PRESET's settings and nothing for tests, and checks:
#
# - reproducible packages: CPack's GENERATOR (DEB, ZIP) gives the same bytes
#   from BUILD_DIR and from the scratch build, with SOURCE_DATE_EPOCH left to
#   the packaging's default (the commit's time);
# - for DEB, `cmake --install` to a prefix that holds another program's
#   files, one of them named bin/segcross: the install warns, in one line
#   naming it, that it replaces that file; the manual pages name the
#   documentation under the prefix; lintian's overrides, which only the
#   package needs, are not installed;
# - and the `uninstall` target after that install and `cpack` (which
#   rewrites install_manifest.txt with the package's /usr paths): the prefix
#   holds the other files and directories that were there before, the other
#   bin/segcross put back as it was, and nothing of ours; the package's
#   staged files and everything else in the scratch directory are untouched.
set -euo pipefail
build=$(cd "$1" && pwd)
preset=$2
generator=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/rebuild-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH DESTDIR

workdir=$(cat "$build/latticecross/workdir.txt")
cmake --preset "$preset" -S "$source_dir" -B "$work/build" -DCN_BUILD_TESTS=OFF -DCN_BUILD_BENCH=OFF \
  "-DLATTICECROSS_WORKDIR=$workdir" >/dev/null
cmake --build "$work/build" -j "${CN_REBUILD_JOBS:-2}" >/dev/null

package() {  # package BUILD OUT: the one package file that cpack makes
  (cd "$work" && cpack -G "$generator" --config "$1/CPackConfig.cmake" -B "$2" >/dev/null)
  find "$2" -maxdepth 1 -name '*.deb' -o -maxdepth 1 -name '*.zip'
}
first=$(package "$build" "$work/first")
second=$(package "$work/build" "$work/second")
if ! cmp "$first" "$second"; then
  echo "two builds of the same sources give different packages: $first $second"
  exit 1
fi
echo "$(basename "$first"): the same bytes from $build and from a build in $work/build"

[[ $generator == DEB ]] || exit 0

# The prefix already holds bin/ with other programs, one of them named
# segcross, and another package's documentation.
sandbox=$work/sandbox
prefix=$sandbox/prefix
mkdir -p "$prefix/bin" "$prefix/share/doc/other" "$sandbox/beside"
echo other >"$prefix/bin/other"
printf '#!/bin/sh\necho "another program named segcross"\n' >"$prefix/bin/segcross"
chmod 755 "$prefix/bin/segcross"
cp -p "$prefix/bin/segcross" "$work/other-segcross"
echo other >"$prefix/share/doc/other/README"
echo beside >"$sandbox/beside/file"
listing() { (cd "$1" && find . -path ./out -prune -o -print | LC_ALL=C sort); }
before=$(listing "$sandbox")

warnings=$(cmake --install "$work/build" --prefix "$prefix" 2>&1 >/dev/null)
[[ -x $prefix/bin/segcross && -f $prefix/share/man/man1/segcross.1.gz ]] ||
  { echo "cmake --install put no programs or pages in $prefix"; exit 1; }
! cmp -s "$prefix/bin/segcross" "$work/other-segcross" ||
  { echo "cmake --install did not put its segcross in $prefix/bin"; exit 1; }
expected="Warning: replacing $prefix/bin/segcross, which this install did not put there; \`uninstall\` puts it back"
[[ $warnings == "$expected" ]] ||
  { echo "cmake --install over another bin/segcross warned:"; echo "$warnings"; echo "expected:"; echo "$expected"; exit 1; }
# The pages name the documentation where this install put it (in roff, a
# hyphen-minus is \-), the rules and the ways to run many inputs among it,
# and every path they name there is installed.
for doc in input-output many-inputs; do
  zcat "$prefix/share/doc/consolenumbers/$doc.md.gz" | head -1 | grep -q '^# ' ||
    { echo "cmake --install put no $doc.md.gz in $prefix/share/doc/consolenumbers"; exit 1; }
done
for page in "$prefix"/share/man/man1/*.1.gz; do
  for doc in input-output many-inputs; do
    doc_path="${prefix//-/\\-}/share/doc/consolenumbers/${doc//-/\\-}.md.gz"
    zcat "$page" | grep -qF "$doc_path" || { echo "$page does not name $doc_path:"; zcat "$page" | grep -n share/doc; exit 1; }
  done
  if zcat "$page" | grep -n /usr/share/doc; then echo "$page names the package's documentation"; exit 1; fi
  for path in $(zcat "$page" | sed 's/\\-/-/g' | grep -o "$prefix/share/doc/[^ ]*" | sort -u); do
    [[ -f $path ]] || { echo "$page names $path, which the install did not put there"; exit 1; }
  done
done
[[ ! -e $prefix/share/lintian ]] || { echo "cmake --install put lintian's overrides in $prefix"; exit 1; }
record=$work/build/install_record.txt
if grep -v "^[a-z]* $prefix/" "$record"; then
  echo "the install record names paths outside $prefix"; exit 1
fi

package "$work/build" "$sandbox/out" >/dev/null
grep -qx /usr/bin/segcross "$work/build/install_manifest.txt" ||
  { echo "cpack did not rewrite install_manifest.txt as this test expects"; exit 1; }
staged=$(cd "$sandbox/out" && find . -type f | LC_ALL=C sort)

cmake --build "$work/build" --target uninstall >/dev/null
after=$(listing "$sandbox")
if [[ $after != "$before" ]]; then
  echo "after install, cpack and uninstall the sandbox differs from before:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
[[ $(cd "$sandbox/out" && find . -type f | LC_ALL=C sort) == "$staged" ]] ||
  { echo "uninstall removed files of the package's staging directory"; exit 1; }
cmp "$prefix/bin/segcross" "$work/other-segcross" ||
  { echo "uninstall did not put the other bin/segcross back"; exit 1; }
[[ $(stat -c %a "$prefix/bin/segcross") == 755 ]] || { echo "the other bin/segcross came back without its mode"; exit 1; }
[[ ! -e $record ]] || { echo "uninstall left its record"; exit 1; }
# A second uninstall has nothing to do.
cmake --build "$work/build" --target uninstall >/dev/null
echo "uninstall after cpack: $prefix holds exactly what it held before the install, the other bin/segcross put back"
