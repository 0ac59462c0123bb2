#!/usr/bin/env bash
# Puts GMP (with its C++ classes) and MPFR for a port, static, in
# build/port-libraries/TRIPLET/{include,lib}, where the port's toolchain file
# looks, for the ports whose packages do not install beside the host's
# (cmake/ports.txt, column libraries):
#
#   tools/port-libraries.sh PORT        e.g. s390x
#
#   archive  the static libraries and headers of the archive's packages for
#            the port, unpacked without installing them. apt reads the
#            port's package lists into build/port-libraries/apt-PACKAGE,
#            from this machine's own deb entries; the system's lists and
#            packages stay as they were.
#   source   built from Debian's own source packages (for a port the archive
#            does not carry), which stay in build/port-libraries/sources.
#            The cross compiler TRIPLET-gcc, autotools and m4 come from
#            tools/install-deps.sh, the sources from its deb-src entry.
#
# A finished result is kept: run again, the script does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ports-table.sh
port=${1:?usage: tools/port-libraries.sh PORT}
triplet=$(port_field "$port" triplet) || { echo "no such port in cmake/ports.txt: $port" >&2; exit 2; }
libraries=$(port_field "$port" libraries)
root=$PWD/build/port-libraries
prefix=$root/$triplet
[[ -e $prefix/done ]] && exit 0

# The archive's packages for the port, unpacked: the .a files and the
# headers (gmp.h lies in the multiarch include directory) into the prefix.
unpack_from_archive() {
  local package apt deb unpacked
  package=$(port_field "$port" package)
  apt=$root/apt-$package
  rm -rf "$apt" "$prefix"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/unpacked" "$prefix/include" "$prefix/lib"
  # apt as if the port's architecture were this machine's, with lists and
  # cache of its own, for binary packages only; it runs as the caller, so
  # its download sandbox user is not asked to write here.
  local options=(-o "APT::Architecture=$package" -o "APT::Architectures::=$package"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                 -o "Acquire::IndexTargets::deb-src::Sources::DefaultEnabled=false"
                 -o "APT::Sandbox::User=$(id -un)")
  echo "== GMP and MPFR for $port, unpacked from the archive's $package packages"
  apt-get "${options[@]}" -qq update
  (cd "$apt" && apt-get "${options[@]}" -qq download libgmp-dev libmpfr-dev)
  for deb in "$apt"/*.deb; do
    dpkg-deb --extract "$deb" "$apt/unpacked"
  done
  unpacked=$apt/unpacked/usr
  cp "$unpacked"/include/*.h "$unpacked/include/$triplet"/*.h "$prefix/include/"
  cp "$unpacked/lib/$triplet"/*.a "$prefix/lib/"
  rm -rf "$apt"
}

# GMP and MPFR built from Debian's source packages.
build_from_source() {
  local jobs sources gmp_source mpfr_source work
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
}

case $libraries in
  archive) unpack_from_archive ;;
  source) build_from_source ;;
  *) echo "$port installs its libraries beside the host's ($libraries): nothing to do here" >&2; exit 2 ;;
esac
touch "$prefix/done"
