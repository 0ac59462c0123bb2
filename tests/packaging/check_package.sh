#!/usr/bin/env bash
# usage: check_package.sh BUILD_DIR PROGRAM...
# Builds the Debian package of BUILD_DIR, runs lintian on it (no error, no
# warning, and no override but the one for static linking), unpacks it into
# a scratch root with dpkg -x, runs every program found there, and runs the
# maintainer scripts against the scratch root.
set -euo pipefail
build=$1
shift
work=$(mktemp -d /tmp/package-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb --field "$deb" Package | grep -qx consolenumbers
dpkg-deb --field "$deb" Architecture | grep -qx "$(dpkg --print-architecture)"
[[ -n $(dpkg-deb --field "$deb" Maintainer) ]]
[[ -n $(dpkg-deb --field "$deb" Description) ]]

# Every error (E:) and warning (W:) of lintian fails the test.
if ! findings=$("${LINTIAN:-lintian}" --fail-on error,warning "$deb" 2>&1); then
  echo "$findings"
  echo "lintian found errors or warnings"
  exit 1
fi

dpkg -x "$deb" "$work/root"
overrides=$work/root/usr/share/lintian/overrides/consolenumbers
[[ -f $overrides ]] || { echo "the package holds no lintian overrides"; exit 1; }
unexpected=$(grep -v -e '^#' -e '^$' -e '^consolenumbers: statically-linked-binary \[usr/bin/\*\]$' "$overrides" || true)
[[ -z $unexpected ]] || { echo "lintian overrides beyond static linking: $unexpected"; exit 1; }
grep -q '^License: Expat$' "$work/root/usr/share/doc/consolenumbers/copyright"
zcat "$work/root/usr/share/doc/consolenumbers/changelog.gz" | head -1 | grep -q "^consolenumbers ($version) "
# The manual pages name the documents they point to by their paths, and each
# is in the package (compressed, as Debian wants), the rules that all
# programs share and the ways to run many inputs among them.
for doc in input-output many-inputs; do
  zcat "$work/root/usr/share/doc/consolenumbers/$doc.md.gz" | head -1 | grep -q '^# ' ||
    { echo "the package holds no $doc.md.gz"; exit 1; }
done
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  named=$(zcat "$page" | sed 's/\\-/-/g' | grep -o '/usr/share/doc/[^ ]*' | sort -u)
  for doc in input-output many-inputs; do
    grep -qx "/usr/share/doc/consolenumbers/$doc.md.gz" <<<"$named" ||
      { echo "$(basename "$page") does not name $doc.md.gz by its path"; exit 1; }
  done
  for path in $named; do
    [[ -f $work/root$path ]] || { echo "$(basename "$page") names $path, which the package does not hold"; exit 1; }
  done
done

for program in "$@"; do
  exe=$work/root/usr/bin/$program
  [[ -x $exe ]] || { echo "$program missing from the package"; exit 1; }
  [[ -f $work/root/usr/share/man/man1/$program.1.gz ]] || { echo "$program.1.gz missing from the package"; exit 1; }
  [[ $("$exe" --version | head -n 1) == "$program (consolenumbers) $version" ]] ||
    { echo "$program --version does not begin with '$program (consolenumbers) $version'"; exit 1; }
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

# The maintainer scripts run against the scratch root: dpkg hands them its
# root as DPKG_ROOT. The commands that would change the machine's groups or
# owners are stand-ins that record their arguments and keep the state of the
# group and of an administrator's dpkg-statoverride entry in marker files.
dpkg-deb --control "$deb" "$work/control"
workdir=$(cat "$build/latticecross/workdir.txt")
dir=$work/root$workdir
stubs=$work/stubs
log=$work/commands.log
mkdir "$stubs"
stub() {
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$1" "$log" "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
stub getent "[ \"\$*\" = 'group latticecross' ] && [ -e '$work/group' ]"
stub addgroup "touch '$work/group'"
stub delgroup "[ -e '$work/members' ] && exit 1; rm '$work/group'"
stub chown ":"
stub dpkg-statoverride "[ -e '$work/override' ] && cat '$work/override'"
maintainer_script() {
  : >"$log"
  DPKG_ROOT=$work/root PATH=$stubs:$PATH "$work/control/$1" "$2"
}
fail() { echo "maintainer scripts: $*"; cat "$log"; exit 1; }
mode() { stat -c %a "$dir"; }

maintainer_script postinst configure
grep -qx 'addgroup --system --quiet latticecross' "$log" || fail "no system group made"
grep -qx "chown root:latticecross $dir" "$log" || fail "the directory is not given to the group"
[[ $(mode) == 2770 ]] || fail "directory mode $(mode), not 2770"
inode() { stat -c %i "$dir"; }
# The upgrade path: the group is there; a directory from an older package
# (0755, root's; or 2775, open to others) is made the group's alone, and is
# a new directory with the old one's contents: a handle that an outsider
# opened on the old one stays there, on an emptied, removed directory.
for older in 00755 02775; do  # two leading zeros clear set-group-ID too
  chmod "$older" "$dir"
  printf 'old answer' >"$dir/output.txt"
  mkdir "$dir/.mine"
  before=$(inode)
  exec 9<"$dir"
  maintainer_script postinst configure
  ! grep -q addgroup "$log" || fail "a second group made"
  [[ $(mode) == 2770 ]] || fail "directory mode $(mode) after an upgrade from $older, not 2770"
  [[ $(inode) != "$before" ]] || fail "the directory open to others was kept, not replaced"
  [[ $(cat "$dir/output.txt") == 'old answer' && -d $dir/.mine ]] || fail "the contents were not moved"
  [[ -z $(ls -A /dev/fd/9/) ]] || fail "the old directory still holds files"
  exec 9<&-
  [[ ! -e $dir.dpkg-old ]] || fail "the old directory is left"
  rm -r "$dir/output.txt" "$dir/.mine"
done
# A directory that was closed already stays the same one.
before=$(inode)
maintainer_script postinst configure
[[ $(inode) == "$before" && $(mode) == 2770 ]] || fail "a closed directory was replaced or changed"
# An administrator's dpkg-statoverride entry holds on an upgrade, and also
# when it was registered before the first install (the mode is set exactly:
# 750 clears set-group-ID).
for first in upgrade install; do
  echo "daemon staff 750 $workdir" >"$work/override"
  [[ $first == install ]] && rmdir "$dir"
  maintainer_script postinst configure
  grep -qx "chown daemon:staff $dir" "$log" && [[ $(mode) == 750 ]] ||
    fail "an override was not applied on the $first (mode $(mode))"
done
rm "$work/override"
chmod 2770 "$dir"

maintainer_script postrm remove
[[ -d $dir && -e $work/group ]] || fail "removing (not purging) took the directory or group"
touch "$dir/output.txt"
maintainer_script postrm purge 2>"$work/said"
[[ -f $dir/output.txt && -e $work/group ]] || fail "purging removed a directory that was not empty"
grep -qF "kept $workdir, which still holds files, and the group latticecross" "$work/said" &&
  grep -qF "sudo rm -r $workdir && sudo delgroup latticecross" "$work/said" ||
  fail "purging did not say what it kept and how to finish: $(cat "$work/said")"
# Any file is a user's, whatever its name.
mv "$dir/output.txt" "$dir/.lock"
maintainer_script postrm purge
[[ -f $dir/.lock && -e $work/group ]] || fail "purging removed a directory that held a file"
rm "$dir/.lock"
touch "$work/members"
maintainer_script postrm purge 2>"$work/said" || fail "purging failed while the group has users"
grep -qF "kept the group latticecross, which users still" "$work/said" &&
  grep -qF "To remove it: sudo delgroup latticecross" "$work/said" ||
  fail "purging did not say it kept the group and how to finish: $(cat "$work/said")"
[[ ! -e $dir && -e $work/group ]] || fail "purging removed a group that has users, or kept the empty directory"
rm "$work/members"
mkdir -p "$dir"
maintainer_script postrm purge
[[ ! -e $dir ]] || fail "purging left the empty directory"
grep -qx 'delgroup --system --only-if-empty --quiet latticecross' "$log" || fail "purging left the group"
echo "maintainer scripts: ok"
