#!/usr/bin/env bash
# usage: check_born_closed.sh POSTINST WORKDIR
# The package's install script against an outsider who tries all the while
# to open latticecross's directory: on a first install, a reinstall over a
# directory of mode 2775 and an upgrade over one of mode 2777 through which
# the outsider keeps planting files. The outsider (the user nobody) opens,
# again and again, the directory's name and every name beside it; it must
# never get a descriptor of the new directory, and the script must end 0
# with the directory root's and the group's, mode 2770, holding nothing of
# the outsider's.
#
# The script runs for real against a scratch root (DPKG_ROOT), as root: its
# owners and modes are what keeps the outsider out. The group is a number
# that no group of this machine has (the stand-in for chown maps the name
# latticecross to it); getent, addgroup and dpkg-statoverride are stand-ins.
set -euo pipefail
postinst=$1
workdir=$2
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: the outsider is another user, and the directory root's: run as root"
  exit 77
fi
outsider=65534

gid=
for candidate in $(seq 64000 64999); do
  if ! getent group "$candidate" >/dev/null; then
    gid=$candidate
    break
  fi
done
[[ -n $gid ]] || { echo "no free group number"; exit 1; }

work=$(mktemp -d /tmp/born-closed-test-XXXXXX)
outsider_pid=
stop_outsider() {
  if [[ -n $outsider_pid ]]; then
    touch "$work/stop"
    kill "$outsider_pid" 2>/dev/null || true
    wait "$outsider_pid" 2>/dev/null || true
    outsider_pid=
  fi
}
trap 'stop_outsider; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
chmod 0755 "$work"  # the outsider reaches the scratch root's /var/lib, as on a machine
parent=$work/root$(dirname "$workdir")
name=$(basename "$workdir")
dir=$parent/$name
mkdir -p "$parent"

stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/getent" <<EOF
#!/bin/sh
[ "\$*" = 'group latticecross' ] && echo "latticecross:x:$gid:"
EOF
printf '#!/bin/sh\n:\n' >"$stubs/addgroup"
printf '#!/bin/sh\n:\n' >"$stubs/dpkg-statoverride"
cat >"$stubs/chown" <<EOF
#!/bin/sh
owner=\$1
shift
case \$owner in *:latticecross) owner=\${owner%:latticecross}:$gid ;; esac
exec /bin/chown "\$owner" "\$@"
EOF
chmod 0755 "$stubs"/*

# The outsider: until $work/stop appears, opens the directory's name and
# every name beside it that starts with it, and notes the inode of every
# directory it got a descriptor of. Given a descriptor of the old
# directory (argument 2, "plant"), it also creates files through it.
cat >"$work/outsider.py" <<'EOF'
import os
import sys

parent, own, plant, stop = sys.argv[1], sys.argv[2], sys.argv[3] == "plant", sys.argv[4]
held = os.open(os.path.join(parent, own), os.O_RDONLY | os.O_DIRECTORY) if plant else None
got = set()
count = 0
print("ready", flush=True)
while not os.path.exists(stop):
    try:
        names = [n for n in os.listdir(parent) if n.startswith(own)]
    except OSError:
        names = []
    for name in names + [own]:
        try:
            handle = os.open(os.path.join(parent, name), os.O_RDONLY | os.O_DIRECTORY)
        except OSError:
            continue
        inode = os.fstat(handle).st_ino
        if inode not in got:
            got.add(inode)
            print("opened %d %s" % (inode, name), flush=True)
        os.close(handle)
    if held is not None:
        count += 1
        try:
            os.close(os.open("planted-%d" % count, os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=held))
            os.mkdir("planted-dir-%d" % count, dir_fd=held)
        except OSError:
            pass
EOF
chmod 0644 "$work/outsider.py"

start_outsider() {
  rm -f "$work/stop" "$work/outsider.log"
  setpriv --reuid=$outsider --regid=$outsider --clear-groups \
    /usr/bin/python3 "$work/outsider.py" "$parent" "$name" "$1" "$work/stop" >"$work/outsider.log" &
  outsider_pid=$!
  for _ in $(seq 100); do
    grep -q ready "$work/outsider.log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the outsider did not start"
  exit 1
}

fail() { echo "born closed: $*"; exit 1; }

configure() {
  DPKG_ROOT=$work/root PATH=$stubs:$PATH "$postinst" configure >"$work/said" 2>&1 ||
    { cat "$work/said"; fail "$1: the install script failed"; }
}

check() {
  local what=$1 inode owner
  stop_outsider
  inode=$(stat -c %i "$dir")
  owner=$(stat -c '%u:%g %a' "$dir")
  [[ $owner == "0:$gid 2770" ]] || fail "$what: the directory is $owner, not 0:$gid 2770"
  if grep -q "^opened $inode " "$work/outsider.log"; then
    fail "$what: the outsider got a descriptor of the new directory: $(grep '^opened' "$work/outsider.log")"
  fi
  [[ -z $(find "$dir" -mindepth 1 -uid $outsider) ]] || fail "$what: the outsider's files are in the new directory"
  [[ ! -e $dir.dpkg-old ]] || fail "$what: the old directory is left: $(cat "$work/said")"
  [[ -z $(find "$parent" -maxdepth 1 -name "$name.dpkg-new.*") ]] || fail "$what: a private directory is left"
}

for round in 1 2 3; do
  rm -rf "$dir"
  start_outsider look
  sleep 0.2
  configure "first install"
  sleep 0.2
  check "first install (round $round)"

  # A reinstall over the directory an older package left open to others:
  # the outsider holds a descriptor of it from before.
  chmod 2775 "$dir"
  echo 'an answer' >"$dir/output.txt"
  start_outsider look
  sleep 0.2
  configure "reinstall over 2775"
  sleep 0.2
  check "reinstall over 2775 (round $round)"
  [[ $(cat "$dir/output.txt") == 'an answer' ]] || fail "a member's file was not moved"

  # An upgrade over a directory an administrator had made 2777: the
  # outsider keeps planting files and directories through its descriptor.
  chmod 2777 "$dir"
  start_outsider plant
  sleep 0.3
  configure "upgrade over 2777"
  sleep 0.2
  check "upgrade over 2777 (round $round)"
  [[ $(cat "$dir/output.txt") == 'an answer' ]] || fail "a member's file was not moved"
done
echo "born closed: the outsider got no descriptor of the new directory in 3 rounds of 3 installs"
