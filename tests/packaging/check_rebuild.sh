#!/usr/bin/env bash
# usage: check_rebuild.sh BUILD_DIR PRESET GENERATOR
# Builds the programs and manual pages of BUILD_DIR's sources once more, in a
# scratch directory with PRESET's settings and nothing for tests, and checks:
#
# - reproducible packages: CPack's GENERATOR (DEB, ZIP) gives the same bytes
#   from BUILD_DIR and from the scratch build, with SOURCE_DATE_EPOCH left to
#   the packaging's default (the commit's time);
# - for DEB, the `uninstall` target: `cmake --install` to a prefix that holds
#   another program's files, then `cpack` (which rewrites install_manifest.txt
#   with the package's /usr paths), then `uninstall`: the prefix holds the
#   other files and directories that were there before, and nothing of ours;
#   the package's staged files and everything else in the scratch directory
#   are untouched.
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

# The uninstall target. The prefix already holds bin/ with another program,
# and another package's documentation.
sandbox=$work/sandbox
prefix=$sandbox/prefix
mkdir -p "$prefix/bin" "$prefix/share/doc/other" "$sandbox/beside"
echo other >"$prefix/bin/other"
echo other >"$prefix/share/doc/other/README"
echo beside >"$sandbox/beside/file"
listing() { (cd "$1" && find . -path ./out -prune -o -print | LC_ALL=C sort); }
before=$(listing "$sandbox")

cmake --install "$work/build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/segcross && -f $prefix/share/man/man1/segcross.1.gz ]] ||
  { echo "cmake --install put no programs or pages in $prefix"; exit 1; }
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
[[ ! -e $record ]] || { echo "uninstall left its record"; exit 1; }
# A second uninstall has nothing to do.
cmake --build "$work/build" --target uninstall >/dev/null
echo "uninstall after cpack: $prefix holds exactly what it held before the install"
