#!/usr/bin/env bash
# Builds GMP and MPFR for a cross target from Debian's own source packages,
# static, for the ports whose libraries the multiarch archive cannot give
# (riscv64, s390x):
#
#   tools/port-libraries.sh TRIPLET     e.g. s390x-linux-gnu
#
# The result goes to build/port-libraries/TRIPLET/{include,lib}, where that
# target's toolchain file looks; the downloaded sources stay in
# build/port-libraries/sources. A finished build is kept: run again, the
# script does nothing. The cross compiler TRIPLET-gcc, autotools and m4 come
# from tools/install-deps.sh, the sources from its deb-src entry.
set -euo pipefail
cd "$(dirname "$0")/.."
triplet=${1:?usage: tools/port-libraries.sh TRIPLET}
[[ $triplet =~ ^[a-z0-9_]+-linux-gnu[a-z]*$ ]] || { echo "not a Linux triplet: $triplet" >&2; exit 2; }
root=$PWD/build/port-libraries
prefix=$root/$triplet
[[ -e $prefix/done ]] && exit 0

jobs=$(nproc)
sources=$root/sources
mkdir -p "$sources"
# apt-get source unpacks each package with Debian's patches applied.
if [[ ! -e $sources/done ]]; then
  rm -rf "$sources" && mkdir -p "$sources"
  (cd "$sources" && apt-get source -qq gmp mpfr4 >/dev/null)
  touch "$sources/done"
fi
gmp_source=$(find "$sources" -maxdepth 1 -type d -name 'gmp-*' | head -n 1)
mpfr_source=$(find "$sources" -maxdepth 1 -type d -name 'mpfr4-*' | head -n 1)
[[ -n $gmp_source && -n $mpfr_source ]] || { echo "no GMP or MPFR sources in $sources" >&2; exit 1; }

work=$root/work-$triplet
rm -rf "$work" "$prefix"
mkdir -p "$work/gmp" "$work/mpfr"
# Each build works on a copy: autoreconf writes into the source tree, and
# two targets may build at once.
cp -a "$gmp_source/." "$work/gmp-source"
cp -a "$mpfr_source/." "$work/mpfr-source"
echo "== GMP and MPFR for $triplet, from Debian's sources"
# Debian's patches change GMP's autotools input; its own build regenerates
# the scripts first, and so does this one.
(cd "$work/gmp-source" && autoreconf -fi >/dev/null 2>&1)
# GMP's C++ classes too (libgmpxx): the unit tests' oracles use them.
(cd "$work/gmp" &&
  SED=sed "$work/gmp-source/configure" --host="$triplet" --prefix="$prefix" --enable-cxx \
    --disable-shared --enable-static >configure.log &&
  make -j "$jobs" >make.log && make install >install.log)
(cd "$work/mpfr" &&
  "$work/mpfr-source/configure" --host="$triplet" --prefix="$prefix" --with-gmp="$prefix" \
    --disable-shared --enable-static >configure.log &&
  make -j "$jobs" >make.log && make install >install.log)
rm -rf "$work"
touch "$prefix/done"
