#!/usr/bin/env bash
# usage: check_deb_workflow.sh SOURCE_DIR
# `cmake --workflow --preset deb` builds the package for latticecross's
# documented directory, /var/lib/latticecross, whatever other builds of the
# same clone were configured with. In a scratch clone (the sources linked, a
# build/ of its own), the user build and the package's own build are first
# configured for another directory, as README's install without the package
# does; the workflow's package must still set up, remove and work in
# /var/lib/latticecross, and name the other directory nowhere.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/deb-workflow-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
documented=/var/lib/latticecross
elsewhere=$work/elsewhere

clone=$work/clone
mkdir "$clone"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  [[ -e $entry && $(basename "$entry") != build ]] || continue
  ln -s "$entry" "$clone/"
done
cd "$clone"
cmake --preset user "-DLATTICECROSS_WORKDIR=$elsewhere" >/dev/null
cmake --preset deb "-DLATTICECROSS_WORKDIR=$elsewhere" >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=${CN_REBUILD_JOBS:-2} cmake --workflow --preset deb >"$work/workflow.log" 2>&1 ||
  { cat "$work/workflow.log"; echo "cmake --workflow --preset deb failed"; exit 1; }

debs=("$clone"/build/deb/consolenumbers_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no single package in build/deb/: ${debs[*]}"; exit 1; }
[[ -z $(find build/user -name '*.deb') ]] || { echo "the workflow packaged build/user"; exit 1; }
dpkg-deb --control "${debs[0]}" "$work/control"
dpkg -x "${debs[0]}" "$work/root"
for script in postinst postrm; do
  grep -qx "workdir='$documented'" "$work/control/$script" ||
    { echo "the package's $script does not set up $documented:"; grep -n workdir= "$work/control/$script"; exit 1; }
done
help=$("$work/root/usr/bin/latticecross" --help)
[[ $help == *"$documented"* ]] || { echo "the package's latticecross does not work in $documented:"; echo "$help"; exit 1; }
if grep -rlF "$elsewhere" "$work/control" "$work/root"; then
  echo "the package names the user build's directory $elsewhere"
  exit 1
fi
echo "cmake --workflow --preset deb: $(basename "${debs[0]}") for $documented, with build/user and build/deb configured for $elsewhere"
